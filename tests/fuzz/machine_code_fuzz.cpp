// Any bytes as machine code in the code segment's free area, with any
// registers, entered the ways a program enters code: CALL (with
// parameters), USR, OSINT through a vector pointing at it, or as the INT 1Ch
// hook while a statement waits. It ends in a result or in one of the ways
// out the interpreter handles itself (a BASIC error, Escape among them, a
// warm start, the end of the keyboard input, the exit to DOS); anything
// else escaping, or any fault, is a finding.
//
// Input: the entry form (byte 0, low two bits), the low words of A%, B%,
// C% and D% (bytes 1-8), F%'s byte (9), then the code.
//
// Code that never returns is stopped by Escape once the budget of poll
// points is spent (the code polls between its slices, BASIC between its
// statements, for code may start BASIC again, ON ERROR among it); a hook
// entered from a tick has a small instruction budget of its own. The virtual
// PC has no host environment, so DOS's load-and-execute finds no command
// processor to start.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "interpreter/core/code_image.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"
#include "platform/bios/keyboard_services.h"
#include "tests/fuzz/interpreter_harness.h"

namespace {

constexpr size_t kHeader = 10;
constexpr unsigned kPollBudget = 2;  // 100 000 instructions of code (a million with interrupts off)
constexpr uint64_t kTickBudget = 200'000;
constexpr uint8_t kOsintVector = 0x60;
constexpr uint8_t kTickVector = 0x1C;

// What each form types at the prompt.
constexpr std::string_view kForms[] = {
    "X%=7:B$=\"text\":CALL &4000,X%,B$,Y",
    "PRINT USR(&4000)",
    "OSINT &60",
    "K=INKEY(20)",  // waits 0.2 s on the virtual clock: a few ticks
};

void RunLine(lum::Interpreter& in, std::string_view text) {
  const lum::Workspace& ws = in.ws;
  std::memcpy(ws.At(lum::ws::kInputBuffer), text.data(), text.size());
  ws.SetByte(uint16_t(lum::ws::kInputBuffer + text.size()), 0x0D);
  const uint16_t end = lum::Tokenise(ws, lum::ws::kInputBuffer, lum::ws::kLineBuffer, true);
  ws.SetByte(end, 0x0D);
  ws.SetByte(uint16_t(end + 1), 0);
  lum::ResetProgramStack(in);
  lum::ExecuteTopLevel(in, lum::ws::kLineBuffer);
}

uint16_t WordAt(const uint8_t* data) { return uint16_t(data[0] | data[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  static fuzz::ScratchDrive drive("machine-code");
  pc::VirtualPc vpc(fuzz::Options(drive.Emptied()));
  pc::Machine& machine = vpc.machine();
  lum::Interpreter in(machine);
  in.ws = lum::Workspace(machine.memory().At(vpc.psp_segment()), vpc.psp_segment());
  if (!lum::StartUp(in)) abort();
  lum::ResetForColdStart(in);

  fuzz::SetBudget(machine, in, kPollBudget);
  machine.processor().SetInterruptBudget(kTickBudget);

  const std::string_view form = kForms[data[0] & 3];
  for (int i = 0; i < 4; ++i) in.ws.SetWord(uint16_t(0x0404 + 4 * i), WordAt(data + 1 + 2 * i));
  in.ws.SetByte(0x0418, data[9]);
  const size_t code_size = std::min<size_t>(size - kHeader, lum::code::kFreeCodeEnd - lum::code::kFreeCodeStart);
  std::memcpy(machine.memory().At(in.code_segment, lum::code::kFreeCodeStart), data + kHeader, code_size);
  const pc::FarPointer code{lum::code::kFreeCodeStart, in.code_segment};
  machine.SetVector(kOsintVector, code);
  if ((data[0] & 3) == 3) machine.SetVector(kTickVector, code);

  lum::RunWithLargeStack([&] {
    try {
      RunLine(in, form);
    } catch (const lum::BasicError&) {
    } catch (const lum::WarmStart&) {
      // The end of the line, or a warm- or cold-start entry the code called.
    } catch (const pc::EndOfInput&) {
      // A key wait with no key left to come.
    } catch (const pc::ProcessExit&) {
      // DOS's end of process, or the exit entry.
    } catch (const fuzz::BudgetSpent&) {
    }
  });
  return 0;
}
