// IF ... THEN ... ELSE: the rest of the line is the statement, and the first
// ELSE to the right of the condition is its own, also when it was written
// for a second IF in the THEN part.
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/jumps.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/text_scan.h"

namespace lum {

void StatementIf(Interpreter& in) {
  if (EvaluateInteger(in) != 0) {
    // A true branch that runs into the ELSE has the loop skip the rest of
    // the line.
    if (in.ws.Byte(in.position) != token::kThen) return;
    ++in.position;
    ContinueAtBranch(in);
    return;
  }
  const uint16_t p = FindElseOrLineEnd(in.ws, in.position);
  if (in.ws.Byte(p) == kCarriageReturn) {
    StartLine(in, uint16_t(p + 1));
    return;
  }
  in.position = uint16_t(p + 1);
  ContinueAtBranch(in);
}

}  // namespace lum
