// EVAL: a string read as an expression typed at that point. The string is
// tokenised where it stands in the StringAccumulator, then evaluated from a
// copy on the ProgramStack, because the accumulator is where the expression's
// own string results are built.
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/program_stack.h"

namespace lum {

void FunctionEval(Interpreter& in) {
  EvaluateFactorString(in);
  if (in.string_length == 0) RaiseErrorNumber(err::kSyntax);
  const Workspace& w = in.ws;
  w.SetByte(uint16_t(ws::kStringAccumulator + in.string_length), '\r');
  const uint16_t end = Tokenise(w, ws::kStringAccumulator, ws::kStringAccumulator, false);
  w.SetByte(end, '\r');
  const uint16_t size = uint16_t(end - ws::kStringAccumulator + 1);
  const uint16_t copy = ReserveStack(in, size);
  std::memcpy(w.At(copy), w.At(ws::kStringAccumulator), size);

  const uint16_t resume = in.position;
  in.position = copy;
  EvaluateExpression(in);
  in.position = resume;
  in.stack_top = uint16_t(copy + size);
}

}  // namespace lum
