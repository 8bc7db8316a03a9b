// The life of one lumbasic process: the start-up sequence on its virtual
// PC, the cold start, the immediate loop, and the exit to DOS.
#include "interpreter/core/session.h"

#include <cstring>

#include "interpreter/command_line/named_program.h"
#include "interpreter/core/code_image.h"
#include "interpreter/core/console.h"
#include "interpreter/core/error_entry.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/exit_to_dos.h"
#include "interpreter/core/immediate_loop.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/services/channels.h"
#include "interpreter/services/speaker.h"
#include "platform/bios/keyboard_services.h"
#include "platform/machine/machine.h"

namespace lum {

namespace {

constexpr uint16_t kChannelParagraphs = 0x100;
constexpr int kNotEnoughMemoryCode = 1;
// With the text at 0x81, 126 characters put the closing CR at 0xFF, the last byte of the PSP.
constexpr uint16_t kCommandTailMax = 126;

// DS is replaced by the Workspace segment, so offsets passed in DX are Workspace offsets. The
// registers are a copy: results and the carry flag reach the caller only through the return value.
pc::Registers DosCall(Interpreter& in, uint8_t function, pc::Registers r = {}) {
  r.ah() = function;
  r.ds = in.ws.segment();
  in.machine.Interrupt(0x21, r);
  return r;
}

// DOS 09h with a '$'-ended text; the Workspace's command buffer holds it.
void DosPrint(Interpreter& in, const char* text) {
  // The text must hold no '$' itself, since DOS stops printing at the first one.
  const size_t n = std::strlen(text);
  std::memcpy(in.ws.At(ws::kInputBuffer), text, n);
  in.ws.SetByte(uint16_t(ws::kInputBuffer + n), '$');
  pc::Registers r;
  r.dx() = ws::kInputBuffer;
  DosCall(in, 0x09, r);
}

// DOS normally gives a program all free memory at load, so the block must shrink before
// AllocateChannelBlock can find any.
bool ResizeProcessBlock(Interpreter& in) {
  pc::Registers r;
  r.es = in.ws.segment();
  r.bx() = code::kProcessParagraphs;
  return !DosCall(in, 0x4A, r).carry();
}

bool AllocateChannelBlock(Interpreter& in) {
  pc::Registers r;
  r.bx() = kChannelParagraphs;
  r = DosCall(in, 0x48, r);
  // With carry set AX holds an error code, not a segment, so it must not be stored.
  if (r.carry()) return false;
  in.channel_segment = r.ax();
  in.ws.SetWord(ws::kChannelSegment, r.ax());
  // 0x100 paragraphs of 16 bytes are 4096 bytes.
  std::memset(in.machine.memory().At(r.ax()), 0, kChannelParagraphs * 16u);
  return true;
}

void SetInitialVariables(const Workspace& ws) {
  // The first 256 bytes are the PSP and stay as they are. Everything above is lost, so this has to
  // run before StartUp stores anything there, such as the channel segment.
  std::memset(ws.At(0x0100), 0, 0x10000 - 0x0100);
  ws.SetByte(ws::kStrFormat, 0xF6);
  ws.SetByte(ws::kStrFormat + 1, 0x09);
  ws.SetWord(ws::kMouseAbsent, 0xFFFF);
  ws.SetByte(ws::kPromptText, '>');
  ws.SetByte(ws::kPromptText + 1, 0);
}

void ProbeMouse(Interpreter& in) {
  in.ws.SetWord(ws::kMouseAbsent, 0);
  const pc::FarPointer v = in.machine.Vector(0x33);
  // A null vector means that no driver is installed, so there is nothing to call.
  if (v.segment == 0 && v.offset == 0) {
    in.ws.SetWord(ws::kMouseAbsent, 0xFFFF);
    return;
  }
  pc::Registers r;
  in.machine.Interrupt(0x33, r);  // function 0: reset the driver
}

// The tail as DOS leaves it in the PSP (length at 0x80, text from 0x81 with
// its leading blank), then copied to the command buffer and ended by CR.
void PlaceCommandTail(Interpreter& in, const std::string& tail) {
  const Workspace& ws = in.ws;
  // A tail of 200 characters is cut to 126; the length byte doesn't count the CR.
  const uint16_t n = uint16_t(tail.size() < kCommandTailMax ? tail.size() : kCommandTailMax);
  ws.SetByte(ws::kCommandTailLength, uint8_t(n));
  std::memcpy(ws.At(ws::kCommandTail), tail.data(), n);
  ws.SetByte(uint16_t(ws::kCommandTail + n), 0x0D);
  std::memcpy(ws.At(ws::kInputBuffer), ws.At(ws::kCommandTail), n);
  ws.SetByte(uint16_t(ws::kInputBuffer + n), 0x0D);
}

// A warm start, such as the one after "Bad program", ends only the run here, and ColdStart decides
// what follows. EndOfInput isn't caught and passes up to RunLumBasic.
void RunCommandLineProgram(Interpreter& in, const NamedProgram& program) {
  try {
    ResetProgramStack(in);
    LoadNamedProgram(in, program);
    RunProgram(in);
    ExecuteTopLevel(in, in.position);
  } catch (const WarmStart&) {
  } catch (const BasicError& error) {
    ReportError(in, error);
  }
}

[[noreturn]] void ColdStart(Interpreter& in, const NamedProgram* program) {
  ResetForColdStart(in);
  if (program) {
    RunCommandLineProgram(in, *program);
    // Reached after a failed run as well as a completed one; otherwise the user lands in the
    // immediate loop with no banner.
    if (in.script.end_with_program) ExitInterpreter(in);
  } else {
    ClearScreen(in);
    PrintMessage(in, Msg::Banner);
  }
  ImmediateLoop(in);
}

}  // namespace

// False means DOS refused memory and the message has been printed; the interrupt hooks are then
// not yet installed.
bool StartUp(Interpreter& in) {
  in.code_segment = uint16_t(in.ws.segment() + code::kCodeParagraphOffset);
  if (!ResizeProcessBlock(in)) {
    DosPrint(in, "Not enough memory");
    return false;
  }
  SetInitialVariables(in.ws);
  if (!AllocateChannelBlock(in)) {
    DosPrint(in, "Not enough memory");
    return false;
  }
  InstallCodeImage(in);
  HookConsoleInterrupts(in);
  HookSpeakerTick(in);
  ProbeMouse(in);
  in.ws.SetByte(ws::kStartupMarker, 1);
  // DOS's default transfer area is at 0x80 in the PSP, over the command tail, so it is moved
  // before any file search can write there.
  pc::Registers dta;
  dta.dx() = ws::kTransferArea;
  DosCall(in, 0x1A, dta);
  return true;
}

void ResetForColdStart(Interpreter& in) {
  const Workspace& ws = in.ws;
  ws.SetWord(ws::kHimem, ws::kDefaultHimem);
  ws.SetWord(ws::kPage, ws::kDefaultPage);
  ws.SetWord(ws::kAtPercent, 0x090A);
  ws.SetByte(ws::kOptions, 0xFF);
  in.funnel.OptionsWritten();
  ws.SetWord(ws::kLastMessage, MessageOffset(Msg::Banner));
  // New puts the end marker at PAGE and derives TOP, LOMEM and VARTOP from it, so PAGE must be set
  // first.
  New(in);
  ResetProgramStack(in);
}

int RunLumBasic(Interpreter& in, const std::string& command_tail, const NamedProgram* program) {
  if (!StartUp(in)) return kNotEnoughMemoryCode;
  // StartUp clears the Workspace and may print through the command buffer, so the tail can be
  // placed only after it.
  PlaceCommandTail(in, command_tail);
  try {
    ColdStart(in, program);
  } catch (const pc::EndOfInput&) {
    // A script has ended: leave as BYE does.
    ExitInterpreter(in);
  }
}

}  // namespace lum
