// The character-output path, counted output, key input, the OsVectorTable's
// screen and clock operations, and the keyboard and Ctrl-Break handlers. All
// of it reaches the machine as the DOS program did: INT 21h, INT 10h and the
// BIOS tick count in memory.
#include "interpreter/core/console.h"

#include "interpreter/core/errors.h"
#include "interpreter/core/exit_to_dos.h"
#include "interpreter/core/interrupt_vectors.h"
#include "interpreter/services/channels.h"
#include "platform/bios/keyboard_services.h"
#include "platform/machine/machine.h"

namespace lum {

namespace {
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kEscMakeCode = 0x01;
constexpr uint32_t kTickCount = 0x046C;  // 0000:046C
constexpr uint16_t kScreenCells = 2000;  // 80 x 25, whatever the mode

pc::Registers Dos(Interpreter& in, uint8_t function, uint8_t dl = 0) {
  pc::Registers r;
  r.ah() = function;
  r.dl() = dl;
  r.ds = in.ws.segment();
  in.machine.Interrupt(0x21, r);
  return r;
}

pc::Registers Video(Interpreter& in, pc::Registers r) {
  in.machine.Interrupt(0x10, r);
  return r;
}

void KeyboardHandler(Interpreter& in, pc::Registers& r) {
  if (in.machine.ports().In(0x60) == kEscMakeCode) in.escape_flag = 0xFF;
  in.machine.CallFar(pc::FarPointer::FromPacked(in.previous_keyboard_vector), r);
}

// The spool channel is dropped before its error is raised, or the error's
// own message would fail on it again.
void Spool(Interpreter& in, uint16_t channel, uint8_t ch) {
  try {
    ChannelWriteByte(in, channel, ch);
  } catch (const BasicError&) {
    in.ws.SetWord(ws::kSpoolChannel, 0);
    throw;
  }
}

std::optional<uint8_t> ReadExecChannel(Interpreter& in, uint16_t channel) {
  auto finish = [&] {
    in.ws.SetWord(ws::kExecChannel, 0);
    CloseChannel(in, channel);
  };
  if (ChannelAtEnd(in, channel)) {
    finish();
    return std::nullopt;
  }
  const uint8_t byte = ChannelReadByte(in, channel);
  if (ChannelAtEnd(in, channel)) finish();
  return byte;
}

// One byte of *EXEC input (the file is closed after its last byte), or
// nothing when the exec file is exhausted. A read that fails (a program put
// a number in the exec word that is no open channel, say) ends the exec
// before its error is raised, as the spool's write does: otherwise every
// key read would raise it again, and the keyboard would never be read.
std::optional<uint8_t> ExecByte(Interpreter& in) {
  const uint16_t channel = in.ws.Word(ws::kExecChannel);
  if (channel == 0) return std::nullopt;
  try {
    return ReadExecChannel(in, channel);
  } catch (const BasicError&) {
    in.ws.SetWord(ws::kExecChannel, 0);
    throw;
  }
}

// *EXEC's line ends as piped input has them (a host adaptation: DOS files
// end their lines in CR LF): LF alone is Enter, and an LF right after a CR
// belongs to that Enter.
std::optional<uint8_t> ExecKey(Interpreter& in) {
  for (;;) {
    const std::optional<uint8_t> byte = ExecByte(in);
    if (!byte) return std::nullopt;
    const bool after_carriage_return = in.exec_after_carriage_return;
    in.exec_after_carriage_return = *byte == kCarriageReturn;
    if (*byte != kLineFeed) return *byte;
    if (!after_carriage_return) return kCarriageReturn;
  }
}

void PrintDigits(Interpreter& in, uint16_t n, int width) {
  char digits[5];
  int count = 0;
  for (uint16_t v = n; v != 0; v = uint16_t(v / 10)) digits[count++] = char('0' + v % 10);
  for (int pad = width - count; pad > 0; --pad) PrintChar(in, ' ');
  while (count > 0) PrintChar(in, uint8_t(digits[--count]));
}
}  // namespace

void OutputChar(Interpreter& in, uint8_t ch) {
  const bool printer_only = in.ws.Word(ws::kPrinterOnly) != 0;
  if (printer_only || in.ws.Word(ws::kPrinterEcho) != 0) Dos(in, 0x05, ch);
  if (!printer_only) Dos(in, 0x02, ch);
  if (const uint16_t spool = in.ws.Word(ws::kSpoolChannel)) Spool(in, spool, ch);
}

void PrintChar(Interpreter& in, uint8_t ch) {
  OutputChar(in, ch);
  if (ch == kCarriageReturn) {
    in.ws.SetByte(ws::kCount, 0);
    return;
  }
  if (ch < 0x0E) return;
  const auto count = uint8_t(in.ws.Byte(ws::kCount) + 1);
  in.ws.SetByte(ws::kCount, count);
  if (count != 0 && count == in.ws.Byte(ws::kWidth)) NewLine(in);
}

void NewLine(Interpreter& in) {
  PrintChar(in, kCarriageReturn);
  PrintChar(in, kLineFeed);
}

void PrintNumber(Interpreter& in, uint16_t n) { PrintDigits(in, n, 0); }
void PrintNumber5(Interpreter& in, uint16_t n) { PrintDigits(in, n, 5); }

std::optional<uint8_t> PollKey(Interpreter& in) {
  if (Dos(in, 0x0B).al() == 0) return std::nullopt;
  return Dos(in, 0x08).al();
}

uint8_t ReadKey(Interpreter& in) {
  for (;;) {
    PollEscape(in);
    std::optional<uint8_t> key = ExecKey(in);
    if (!key) key = PollKey(in);
    if (!key) {
      // Nothing waiting. The DOS program spun here; this wait sleeps until
      // something happens, through no vector a program could point
      // elsewhere, and the end of piped input leaves as BYE does.
      try {
        in.machine.AwaitKey();
      } catch (const pc::EndOfInput&) {
        ExitInterpreter(in);
      }
      continue;
    }
    if (*key != kEscape) return *key;
  }
}

namespace {
// The Esc key queues its character as well as setting the flag. Only that
// character is taken: Ctrl-Break queues none, and an Esc can arrive behind
// keys typed ahead, which must not be lost.
void DiscardQueuedEscape(Interpreter& in) {
  pc::Registers r;
  r.ah() = 0x01;  // BIOS: look at the next key without taking it
  in.machine.Interrupt(0x16, r);
  if (!r.zero() && r.al() == kEscape) PollKey(in);
}
}  // namespace

void PollEscape(Interpreter& in) {
  if (in.escape_flag == 0) [[likely]]
    return;
  in.escape_flag = 0;
  DiscardQueuedEscape(in);
  RaiseErrorNumber(err::kEscape);
}

void ClearScreen(Interpreter& in) {
  SetCursor(in, 0, 0);
  pc::Registers r;
  r.ah() = 0x09;
  r.al() = ' ';
  r.bh() = 0;
  r.bl() = 0x07;
  r.cx() = kScreenCells;
  Video(in, r);
}

void SetCursor(Interpreter& in, uint8_t column, uint8_t row) {
  pc::Registers r;
  r.ah() = 0x02;
  r.bh() = 0;
  r.dh() = row;
  r.dl() = column;
  Video(in, r);
}

void GetCursor(Interpreter& in, uint8_t& column, uint8_t& row) {
  pc::Registers r;
  r.ah() = 0x03;
  r.bh() = 0;
  r = Video(in, r);
  column = r.dl();
  row = r.dh();
}

void SetClock(Interpreter& in, uint32_t ticks) { in.machine.memory().Write32(kTickCount, ticks); }

// Ticks reach the count only at poll points on this machine, so one read of
// the two halves is always one consistent value.
uint32_t ReadClock(Interpreter& in) { return in.machine.memory().Read32(kTickCount); }

void HookConsoleInterrupts(Interpreter& in) {
  pc::Machine& m = in.machine;
  DosSetVector(in, 0x23, m.AddNativeEntry([&in](pc::Registers&) { in.escape_flag = 0xFF; }));
  in.previous_keyboard_vector = DosGetVector(in, 0x09).packed();
  DosSetVector(in, 0x09, m.AddNativeEntry([&in](pc::Registers& r) { KeyboardHandler(in, r); }));
}

void UnhookConsoleInterrupts(Interpreter& in) {
  DosSetVector(in, 0x09, pc::FarPointer::FromPacked(in.previous_keyboard_vector));
}

}  // namespace lum
