#include "interpreter/exec/machine_code.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "interpreter/core/code_image.h"
#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/exit_to_dos.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/services/channels.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

// The resident variables lie four bytes apart in letter order: F is five after A, so 0x0404 + 5 *
// 4 = 0x0418. A Word or Byte read at these addresses takes only the low part of the variable.
constexpr uint16_t kResidentA = 0x0404, kResidentB = 0x0408, kResidentC = 0x040C,
                   kResidentD = 0x0410, kResidentF = 0x0418, kResidentX = 0x0460,
                   kResidentY = 0x0464;

// --- the OsCallTable ---------------------------------------------------------

// What an OsCallTable operation works on: the character and the two address
// bytes it was given, changed as the operation leaves them, and the flags.
struct OsCallBytes {
  uint8_t a, x, y, flags;
  // X is the low byte and Y the high one: x = 0x34 and y = 0x12 give address 0x1234.
  uint16_t text() const { return uint16_t(x | y << 8); }
};
using OsCallOperation = void (*)(Interpreter&, OsCallBytes&);

void OsReadKey(Interpreter& in, OsCallBytes& r) { r.a = ReadKey(in); }
void OsPrintCharacter(Interpreter& in, OsCallBytes& r) { OutputChar(in, r.a); }
// Line feed goes out before carriage return, and the carriage return stays in `a`, so it is the
// low byte of the call's result.
void OsNewLine(Interpreter& in, OsCallBytes& r) {
  OutputChar(in, '\n');
  OutputChar(in, '\r');
  r.a = '\r';
}
// Only a carriage return is widened to the pair; a line feed given here goes out alone.
void OsPrintWithNewLine(Interpreter& in, OsCallBytes& r) {
  if (r.a == '\r') return OsNewLine(in, r);
  OutputChar(in, r.a);
}
// The bytes stay as given, so the result is simply the four inputs packed together.
void OsNothing(Interpreter&, OsCallBytes&) {}
void OsCommand(Interpreter& in, OsCallBytes& r) { ExecuteOsCommand(in, r.text()); }

// One entry per address from 0xFFE0; the empty ones hold their own address,
// so a call there is a call of machine code like any other.
constexpr std::array<OsCallOperation, 32> kOsCallTable = [] {
  // The braces set every slot to null, and EnterMachineCode relies on that to tell an empty
  // address from a filled one.
  std::array<OsCallOperation, 32> t{};
  t[0xE0 - 0xE0] = OsReadKey;
  t[0xE3 - 0xE0] = OsPrintWithNewLine;
  t[0xE7 - 0xE0] = OsNewLine;
  t[0xEE - 0xE0] = OsPrintCharacter;
  t[0xF1 - 0xE0] = OsNothing;
  t[0xF4 - 0xE0] = OsNothing;
  t[0xF7 - 0xE0] = OsCommand;
  return t;
}();

// --- the code-segment entry tables --------------------------------------------

void SetResult(Interpreter& in, pc::Registers& r, uint32_t value) {
  // ResultOf is the inverse of this split and must change with it: 0x00012345 is stored as 0x2345
  // in the word and 1 in BX.
  in.ws.SetWord(kUsrResultWord, uint16_t(value));
  r.bx() = uint16_t(value >> 16);
}

// The cold start made from a running program: the Workspace pointers and
// the program as at start-up, the banner, then the prompt. There is no
// command tail to load any more.
void ColdStartAgain(Interpreter& in, pc::Registers&) {
  const Workspace& w = in.ws;
  w.SetWord(ws::kHimem, ws::kDefaultHimem);
  w.SetWord(ws::kPage, ws::kDefaultPage);
  w.SetWord(ws::kAtPercent, uint16_t(kDefaultAtPercent));
  w.SetByte(ws::kOptions, 0xFF);
  in.funnel.OptionsWritten();
  w.SetWord(ws::kLastMessage, MessageOffset(Msg::Banner));
  New(in);
  ClearScreen(in);
  PrintMessage(in, Msg::Banner);
  RequestWarmStart();
}

void NativeClearScreen(Interpreter& in, pc::Registers&) { ClearScreen(in); }
void NativeSetCursor(Interpreter& in, pc::Registers& r) { SetCursor(in, r.dl(), r.dh()); }
void NativeGetCursor(Interpreter& in, pc::Registers& r) {
  uint8_t column, row;
  GetCursor(in, column, row);
  r.dl() = column;
  r.dh() = row;
  SetResult(in, r, r.dx());
}
void NativeSetClock(Interpreter& in, pc::Registers& r) { SetClock(in, r.ax() | uint32_t(r.bx()) << 16); }
void NativeReadClock(Interpreter& in, pc::Registers& r) { SetResult(in, r, ReadClock(in)); }
void NativePollKey(Interpreter& in, pc::Registers& r) {
  const auto key = PollKey(in);
  SetResult(in, r, key ? *key : 0xFFFFFFFFu);
}
void NativeExit(Interpreter& in, pc::Registers&) { ExitInterpreter(in); }
void NativeReturn(Interpreter&, pc::Registers&) {}
void NativeWarmStart(Interpreter&, pc::Registers&) { RequestWarmStart(); }
void NativeRaiseEscape(Interpreter&, pc::Registers&) { RaiseErrorNumber(err::kEscape); }
void NativeRaiseError(Interpreter&, pc::Registers& r) { RaiseErrorNumber(r.al()); }
void NativePrintMessage(Interpreter& in, pc::Registers& r) {
  ExpandMessage(std::span<const uint8_t>(in.ws.base(), 0x10000), r.bx(),
                [&](uint8_t c) { PrintChar(in, c); });
}
void NativeCheckProgram(Interpreter& in, pc::Registers&) { CheckProgram(in); }
void NativeClearVariables(Interpreter& in, pc::Registers&) { ClearVariables(in); }
void NativeRunProgram(Interpreter& in, pc::Registers&) { RunProgram(in); }
void NativeOsCommand(Interpreter& in, pc::Registers& r) { ExecuteOsCommand(in, r.bx()); }
void NativeChannelRead(Interpreter& in, pc::Registers& r) { SetResult(in, r, ChannelReadByte(in, r.bl())); }
void NativeChannelWrite(Interpreter& in, pc::Registers& r) { ChannelWriteByte(in, r.bl(), r.al()); }
void NativeChannelEof(Interpreter& in, pc::Registers& r) {
  SetResult(in, r, ChannelAtEnd(in, r.bl()) ? 0xFFFFFFFFu : 0);
}
void NativeChannelClose(Interpreter& in, pc::Registers& r) { CloseChannel(in, r.bl()); }

using NativeOperation = void (*)(Interpreter&, pc::Registers&);
struct NativeEntry {
  uint16_t offset;
  NativeOperation run;
};

// Several offsets may share one operation, but each offset should appear once, since the search
// stops at the first match. Only exact offsets count; an address just past an entry is ordinary
// machine code.
constexpr NativeEntry kNativeEntries[] = {
    {code::kProcessEntry, ColdStartAgain},          {code::kClearScreen, NativeClearScreen},
    {code::kSetCursor, NativeSetCursor},            {code::kGetCursor, NativeGetCursor},
    {code::kSetClock, NativeSetClock},              {code::kReadClock, NativeReadClock},
    {code::kPollKey, NativePollKey},                {code::kExitToDos, NativeExit},
    {code::kReturnA, NativeReturn},                 {code::kReturnB, NativeReturn},
    {code::kColdStart, ColdStartAgain},             {code::kWarmStart, NativeWarmStart},
    {code::kRaiseEscape, NativeRaiseEscape},        {code::kRaiseFollowingMessage, NativeRaiseError},
    {code::kPrintFollowingMessage, NativePrintMessage}, {code::kPrintMessageAt, NativePrintMessage},
    {code::kCheckProgram, NativeCheckProgram},      {code::kClearVariables, NativeClearVariables},
    {code::kRunProgram, NativeRunProgram},          {code::kOsCommand, NativeOsCommand},
    {code::kChannelRead, NativeChannelRead},        {code::kChannelWrite, NativeChannelWrite},
    {code::kChannelEof, NativeChannelEof},          {code::kChannelClose, NativeChannelClose},
};

NativeOperation NativeEntryAt(uint16_t address) {
  for (const NativeEntry& e : kNativeEntries)
    if (e.offset == address) return e.run;
  return nullptr;
}

int32_t ResultOf(const Interpreter& in, const pc::Registers& r) {
  // The halves are joined unsigned and then read as signed: 0xFFFF in both gives -1.
  return int32_t(uint32_t(r.b.x) << 16 | in.ws.Word(kUsrResultWord));
}

// This path uses neither the registers nor the result word. With a = 0x41, x = 1, y = 2 and flags
// = 0 it returns 0x00020141. The flags are widened first because they fill the top byte, sign bit
// included.
int32_t RunOsCall(Interpreter& in, OsCallOperation operation) {
  const Workspace& w = in.ws;
  OsCallBytes bytes{w.Byte(kResidentA), w.Byte(kResidentX), w.Byte(kResidentY), w.Byte(kResidentF)};
  operation(in, bytes);
  return int32_t(bytes.a | bytes.x << 8 | bytes.y << 16 | uint32_t(bytes.flags) << 24);
}

// --- the 8086 behind everything else -----------------------------------------

// A service entry of the image is a near jump to a stub whose far call
// (after its opcode and the PUSHF) gets the address of the service.
void AttachService(Interpreter& in, const NativeEntry& entry) {
  pc::Memory& memory = in.machine.memory();
  if (memory.Read8(in.code_segment, entry.offset) != 0xE9) return;  // returns at once
  const auto stub = uint16_t(entry.offset + code::kEntrySize + memory.Read16(in.code_segment, uint16_t(entry.offset + 1)));
  Interpreter* self = &in;
  const NativeOperation run = entry.run;
  const pc::FarPointer service = in.machine.AddNativeEntry([self, run](pc::Registers& r) { run(*self, r); });
  memory.Write16(in.code_segment, uint16_t(stub + 2), service.offset);
  memory.Write16(in.code_segment, uint16_t(stub + 4), service.segment);
}

// The fault becomes error 25, its message written into the code segment's
// slot for it (the text is plain ASCII, so it expands as itself).
[[noreturn]] void RaiseMachineCodeFault(Interpreter& in, const pc::MachineCodeFault& fault) {
  const uint16_t slot = MessageOffset(Msg::MachineCodeFault);
  const std::string_view text = fault.what();
  const size_t n = std::min(text.size(), kMachineCodeFaultTextMax);
  pc::Memory& memory = in.machine.memory();
  for (size_t i = 0; i < n; ++i) memory.Write8(in.code_segment, uint16_t(slot + i), uint8_t(text[i]));
  memory.Write8(in.code_segment, uint16_t(slot + n), 0);
  RaiseError(err::kMachineCodeFault, Msg::MachineCodeFault);
}

}  // namespace

void AttachMachineCode(Interpreter& in) {
  for (const NativeEntry& entry : kNativeEntries) AttachService(in, entry);
  pc::Processor& processor = in.machine.processor();
  // Code entered while BASIC runs uses the free space below the ProgramStack,
  // as the DOS program's own stack did.
  processor.SetHostStack([&in] { return pc::FarPointer{uint16_t(in.stack_top & ~1u), in.ws.segment()}; });
  // The poll point of routines and waits: Escape ends them.
  in.machine.SetPollPoint([&in] {
    in.machine.PollNow();
    PollEscape(in);
  });
  processor.SetFaultHandler([&in](const pc::MachineCodeFault& fault) { RaiseMachineCodeFault(in, fault); });
}

pc::Registers EntryRegisters(const Interpreter& in) {
  const Workspace& w = in.ws;
  pc::Registers r;
  r.ax() = w.Word(kResidentA);
  r.bx() = w.Word(kResidentB);
  r.cx() = w.Word(kResidentC);
  r.dx() = w.Word(kResidentD);
  // Only the low flag byte comes from F%; the high byte keeps what a fresh register set has.
  r.flags = uint16_t((r.flags & 0xFF00) | w.Byte(kResidentF));
  r.di = kParameterBlock;
  r.ds = r.es = r.ss = w.segment();
  r.cs = in.code_segment;
  return r;
}

int32_t EnterMachineCode(Interpreter& in, uint16_t address) {
  if (address >= kFirstOsCall) {
    if (const OsCallOperation operation = kOsCallTable[address - kFirstOsCall]) return RunOsCall(in, operation);
  }
  pc::Registers r = EntryRegisters(in);
  if (const NativeOperation native = NativeEntryAt(address)) {
    native(in, r);
    return ResultOf(in, r);
  }
  in.machine.processor().CallNear(pc::FarPointer{address, in.code_segment}, code::kMachineCodeReturn, r);
  return ResultOf(in, r);
}

}  // namespace lum
