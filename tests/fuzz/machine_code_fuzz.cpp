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
// Code that never returns is stopped by Escape, pressed after a fixed number
// of slices; a hook entered from a tick has a small instruction budget. So
// that no input starts a host program, DOS's load-and-execute is refused.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "interpreter/core/code_image.h"
#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/core/large_stack.h"
#include "interpreter/core/session.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"
#include "platform/bios/keyboard_services.h"
#include "platform/dos/process_exit.h"
#include "platform/virtual_pc.h"

namespace {

constexpr size_t kHeader = 10;
constexpr uint32_t kSlicesBeforeEscape = 40;  // two million instructions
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

class ScratchDrive {
 public:
  ScratchDrive() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lum-machine-code-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    path_ = pattern;
  }
  ~ScratchDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Emptied() {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry);
    return path_;
  }

 private:
  std::string path_;
};

pc::VirtualPcOptions Options(const std::string& drive) {
  pc::VirtualPcOptions o;
  o.console = pc::VirtualPcOptions::Console::kScripted;  // no keys: a key wait meets the end of input
  o.virtual_clock = true;
  o.initial_ticks = 0;
  o.use_host_environment = false;
  o.start_directory = drive;
  return o;
}

// INT 21h with function 4Bh refused (as DOS does a program it cannot find),
// everything else passed to DOS.
void RefuseExec(pc::Machine& machine) {
  const pc::FarPointer dos = machine.Vector(0x21);
  machine.SetVector(0x21, machine.AddNativeEntry([&machine, dos](pc::Registers& r) {
    if (r.ah() == 0x4B) {
      r.ax() = 2;
      r.set_carry(true);
      return;
    }
    machine.CallFar(dos, r);
  }));
}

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
  static ScratchDrive drive;
  pc::VirtualPc vpc(Options(drive.Emptied()));
  pc::Machine& machine = vpc.machine();
  lum::Interpreter in(machine);
  in.ws = lum::Workspace(machine.memory().At(vpc.psp_segment()), vpc.psp_segment());
  if (!lum::StartUp(in)) abort();
  lum::ResetForColdStart(in);
  RefuseExec(machine);

  uint32_t slices = 0;
  machine.processor().SetPollPoint([&] {
    machine.PollNow();
    if (++slices == kSlicesBeforeEscape) in.escape_flag = 0xFF;
    lum::PollEscape(in);
  });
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
    }
  });
  return 0;
}
