// Any expression, typed or as tokenised bytes no tokeniser would write,
// evaluated in an interpreter that has started as lumbasic does, with a few
// variables and functions of every kind to use: it ends in a value or in one
// of the ways out the interpreter handles itself (a BASIC error, a warm
// start, the end of the keyboard input, the exit to DOS). Anything else
// escaping, or any fault, is a finding.
//
// An expression can call machine code that never returns (USR of an address
// in zeroed memory): as for the programs of the other targets, a budget of
// poll points presses Escape and then ends the run.
//
// The first byte chooses the form: bit 0 set, the rest goes straight into
// the LineBuffer; clear, it is typed into the command buffer and tokenised.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/core/large_stack.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/session.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/immediate_line.h"
#include "interpreter/exec/program_stack.h"
#include "platform/bios/keyboard_services.h"
#include "platform/dos/process_exit.h"
#include "platform/virtual_pc.h"
#include "tests/fuzz/interpreter_harness.h"

namespace {

constexpr size_t kTypedMax = 255;  // the command buffer, its CR after
constexpr unsigned kPollBudget = 4;

// None of them loops: only the room rule ends FNdeep.
constexpr std::pair<uint16_t, std::string_view> kProgram[] = {
    {10, "DEF FNdouble(x)=x*2"},
    {20, "DEF FNjoin$(a$,b$)=a$+b$"},
    {30, "DEF FNdeep(n)=FNdeep(n+1)"},
    {40, "DEF FNsquare(n):LOCAL m:m=n*n:=m"},
};
constexpr std::string_view kVariables =
    "A=1.5:B%=7:C$=\"text\":DIM D(3),E%(2,2),F$(4):D(1)=PI:F$(2)=\"x\":X%=&700";

// Types `text` into the command buffer and tokenises it into the LineBuffer;
// returns where its CR goes.
uint16_t TypeLine(lum::Interpreter& in, std::string_view text, bool statement) {
  const lum::Workspace& ws = in.ws;
  std::memcpy(ws.At(lum::ws::kInputBuffer), text.data(), text.size());
  ws.SetByte(uint16_t(lum::ws::kInputBuffer + text.size()), 0x0D);
  const uint16_t end = lum::Tokenise(ws, lum::ws::kInputBuffer, lum::ws::kLineBuffer, statement);
  in.funnel.LineBufferWritten();
  return end;
}

void SetUpProgramAndVariables(lum::Interpreter& in) {
  for (const auto& [number, text] : kProgram) {
    const uint16_t end = TypeLine(in, text, true);
    lum::StoreLine(in, number, {in.ws.At(lum::ws::kLineBuffer), size_t(end - lum::ws::kLineBuffer)});
  }
  const uint16_t end = TypeLine(in, kVariables, true);
  in.ws.SetByte(end, 0x0D);
  in.ws.SetByte(uint16_t(end + 1), 0);
  try {
    lum::ExecuteTopLevel(in, lum::ws::kLineBuffer);
  } catch (const lum::WarmStart&) {
    // The end of an immediate line.
  }
}

// Puts the expression at the LineBuffer, ended by CR and a zero as an
// immediate line is.
void PlaceExpression(lum::Interpreter& in, const uint8_t* data, size_t size) {
  const lum::Workspace& ws = in.ws;
  const bool tokenised = data[0] & 1;
  ++data;
  --size;
  uint16_t end;
  if (tokenised) {
    size = std::min<size_t>(size, lum::kLineBufferSize - 2);
    std::memcpy(ws.At(lum::ws::kLineBuffer), data, size);
    end = uint16_t(lum::ws::kLineBuffer + size);
  } else {
    end = TypeLine(in, {reinterpret_cast<const char*>(data), std::min(size, kTypedMax)}, false);
  }
  ws.SetByte(end, 0x0D);
  ws.SetByte(uint16_t(end + 1), 0);
  in.funnel.LineBufferWritten();
}

}  // namespace

// Runs on a stack as large as lumbasic's own: deep FN recursion is meant to
// end in "No room", not in the host stack's limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static fuzz::ScratchDrive drive("evaluate");
  pc::VirtualPc vpc(fuzz::Options(drive.Emptied()));
  lum::Interpreter in(vpc.machine());
  in.ws = lum::Workspace(vpc.machine().memory().At(vpc.psp_segment()), vpc.psp_segment());
  if (!lum::StartUp(in)) abort();
  lum::ResetForColdStart(in);
  const size_t shown = vpc.scripted_output().size();
  SetUpProgramAndVariables(in);
  if (vpc.scripted_output().size() != shown) abort();  // the set-up reported an error
  fuzz::SetBudget(vpc.machine(), in, kPollBudget);
  lum::RunWithLargeStack([&] {
    try {
      lum::ResetProgramStack(in);
      PlaceExpression(in, data, size);
      in.position = lum::ws::kLineBuffer;
      lum::EvaluateExpression(in);
    } catch (const lum::BasicError&) {
    } catch (const lum::WarmStart&) {
      // USR of the cold- or warm-start entry.
    } catch (const pc::EndOfInput&) {
      // GET with no key left to come.
    } catch (const pc::ProcessExit&) {
      // USR of the exit entry, or GET once the input has ended.
    } catch (const fuzz::BudgetSpent&) {
    }
  });
  return 0;
}
