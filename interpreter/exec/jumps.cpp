// GOTO, GOSUB, RETURN, ON ... GOTO / GOSUB and ON ERROR.
#include "interpreter/exec/jumps.h"

#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/flow_parts.h"
#include "interpreter/exec/position_frames.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/text_scan.h"

namespace lum {

namespace {

// A target is any factor; a line number written in the text is decoded in
// place, not evaluated (so the factor's room rule does not apply to it).
uint16_t EvaluateLineNumber(Interpreter& in) {
  if (SkipSpaces(in) != token::kLineNumber) return uint16_t(EvaluateFactorInteger(in));
  const uint16_t p = in.position;
  // The three bytes after the token, read in place unless they wrap.
  const uint16_t n = p < 0xFFFC ? DecodeLineNumber(in.ws.base() + p + 1) : DecodeLineNumber(in.ws, uint16_t(p + 1));
  in.position = uint16_t(p + kLineNumberGroupSize);
  SkipSpaces(in);
  return n;
}

void OnError(Interpreter& in) {
  ++in.position;  // ERROR
  in.ws.SetWord(ws::kOnErrorPosition, 0);
  if (SkipSpaces(in) == token::kOff) {
    ++in.position;
    return;
  }
  // The handler is the rest of this line; it runs only when an error comes.
  in.ws.SetWord(ws::kOnErrorPosition, in.position);
  SkipRestOfLine(in);
}

}  // namespace

// k picks the k-th target of the list (1-255); anything else, or a list too
// short, goes to the ELSE of the line.
void OnOutOfRange(Interpreter& in) {
  const uint16_t p = FindElseOrLineEnd(in.ws, in.position);
  if (in.ws.Byte(p) != token::kElse) RaiseErrorNumber(err::kOnRange);
  in.position = uint16_t(p + 1);
  ContinueAtBranch(in);
}

uint16_t JumpTargetFrom(Interpreter& in, uint32_t line, uint16_t n) {
  if (in.ws.Byte(in.ws.page()) == 0) RaiseErrorNumber(err::kNoSuchLine);
  const LineSearch found = FindLineFrom(in.ws, line, n);
  if (!found.found) RaiseErrorNumber(err::kNoSuchLine);
  if (in.ws.Byte(found.position) == 0) EndProgram(in);
  return found.position;
}

void GotoHere(Interpreter& in) {
  const uint16_t n = EvaluateLineNumber(in);
  if (!IsStatementEnd(in.ws.Byte(in.position))) ExpectStatementEnd(in);
  JumpToLine(in, n);
}

void StatementGoto(Interpreter& in) { GotoHere(in); }

void StatementGosub(Interpreter& in) {
  const uint16_t n = EvaluateLineNumber(in);
  PushPositionFrame(in, FrameTag::Gosub, in.position);
  if (!IsStatementEnd(in.ws.Byte(in.position))) ExpectStatementEnd(in);
  JumpToLine(in, n);
}

void StatementReturn(Interpreter& in) {
  if (!PopPositionFrameTagged(in, FrameTag::Gosub, in.position)) RaiseErrorNumber(err::kNoGosub);
}

void StatementOn(Interpreter& in) {
  if (in.ws.Byte(in.position) == token::kError) {
    OnError(in);
    return;
  }
  const int32_t k = EvaluateInteger(in);
  const uint8_t kind = in.ws.Byte(in.position);
  if (kind != token::kGoto && kind != token::kGosub) RaiseErrorNumber(err::kOnSyntax);
  ++in.position;
  if (k < 1 || k > 255) {
    OnOutOfRange(in);
    return;
  }
  const CommaSkip target = SkipCommas(in.ws, in.position, unsigned(k - 1));
  in.position = target.position;
  if (!target.found) {
    OnOutOfRange(in);
    return;
  }
  const uint16_t n = EvaluateLineNumber(in);
  if (kind == token::kGosub) PushPositionFrame(in, FrameTag::Gosub, FindStatementEnd(in.ws, in.position));
  JumpToLine(in, n);
}

}  // namespace lum
