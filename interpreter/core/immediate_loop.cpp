// The immediate loop. Every way back to the prompt (the end of a line, END,
// STOP, an untrapped error, the editing commands) arrives here as the end
// of one iteration; the next iteration is the warm start.
#include "interpreter/core/immediate_loop.h"

#include <span>
#include <stdexcept>
#include <string>

#include "interpreter/core/console.h"
#include "interpreter/core/error_entry.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"

namespace lum {

namespace {

constexpr uint32_t kWorkspaceEnd = 0x10000;

// AUTO's number is shown and the next one computed before anything is typed.
void OfferAutoNumber(Interpreter& in) {
  const Workspace& ws = in.ws;
  const uint16_t number = ws.Word(ws::kAutoLine);
  ws.SetWord(ws::kCurrentLine, number);
  if (number == 0) return;
  PrintNumber5(in, number);
  const uint32_t next = uint32_t(number) + ws.Byte(ws::kAutoStep);
  if (next > 0xFFFF) RaiseErrorNumber(err::kTooBig);
  ws.SetWord(ws::kAutoLine, uint16_t(next));
  PrintChar(in, ' ');
}

// Blanks, a decimal line number (0 when there is none), blanks.
uint16_t ReadTypedLineNumber(Interpreter& in, uint16_t& p) {
  const Workspace& ws = in.ws;
  while (ws.Byte(p) == ' ') ++p;
  uint32_t n = 0;
  while (ws.Byte(p) >= '0' && ws.Byte(p) <= '9') {
    n = n * 10 + (ws.Byte(p++) - '0');
    if (n > 0xFFFF) RaiseErrorNumber(err::kTooBig);
  }
  while (ws.Byte(p) == ' ') ++p;
  return uint16_t(n);
}

void ImmediateLine(Interpreter& in) {
  const Workspace& ws = in.ws;
  OfferAutoNumber(in);
  ReadLine(in, ws::kInputBuffer);
  ws.SetByte(ws::kCount, 0);
  uint16_t p = ws::kInputBuffer;
  const uint16_t typed = ReadTypedLineNumber(in, p);
  if (typed != 0) ws.SetWord(ws::kCurrentLine, typed);
  const uint16_t end = Tokenise(ws, p, ws::kLineBuffer, true);
  // A CR and a zero after the text: running off its end meets an end marker.
  ws.SetByte(end, 0x0D);
  ws.SetByte(uint16_t(end + 1), 0x00);
  in.funnel.LineBufferWritten();
  const uint16_t line = ws.Word(ws::kCurrentLine);
  if (line == 0) {
    ExecuteTopLevel(in, ws::kLineBuffer);
  } else {
    StoreLine(in, line, std::span<const uint8_t>(ws.At(ws::kLineBuffer), end - ws::kLineBuffer));
  }
}

}  // namespace

void WarmStartSteps(Interpreter& in) {
  const Workspace& ws = in.ws;
  ws.SetWord(ws::kPrinterOnly, 0);
  ResetProgramStack(in);
  in.factor_depth = 0;
  // PROMPT$ keeps the text to 20 characters, but a POKE can make it longer:
  // it runs to its zero byte, and only the Workspace's end stops one without.
  for (uint32_t a = ws::kPromptText; a < kWorkspaceEnd && ws.Byte(uint16_t(a)) != 0; ++a) {
    OutputChar(in, ws.Byte(uint16_t(a)));
  }
  ws.SetByte(ws::kOptions, uint8_t((ws.Byte(ws::kOptions) & 0x0F) | 0x30));
  in.funnel.OptionsWritten();
  ws.SetWord(ws::kOnErrorPosition, 0);
  ws.SetWord(ws::kStatementPosition, 0);
}

void ReportError(Interpreter& in, const BasicError& error) {
  in.ws.SetWord(ws::kOnErrorPosition, 0);
  try {
    EnterError(in, error);
  } catch (const BasicError& during_report) {
    // The spool copy of the report can fail: stop spooling, then the second
    // error is reported on the screen alone. When that fails too, the
    // screen itself is broken (a program pointed DOS at machine code that
    // faults, say), and nothing is left that could report anything.
    in.ws.SetWord(ws::kSpoolChannel, 0);
    try {
      EnterError(in, during_report);
    } catch (const BasicError& again) {
      throw std::runtime_error("an error could not be reported: " + MessageText(in, again.message));
    }
  }
}

void ImmediateLoop(Interpreter& in) {
  for (;;) {
    try {
      WarmStartSteps(in);
      ImmediateLine(in);
    } catch (const WarmStart&) {
    } catch (const BasicError& error) {
      ReportError(in, error);
    }
  }
}

}  // namespace lum
