// GET, GET$, INKEY and INKEY$, and GET( which reads an I/O port instead of
// the keyboard when a bracket follows the token.
#include "interpreter/core/console.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "platform/machine/machine.h"
#include "platform/machine/port_bus.h"

namespace lum {
namespace {

void ReturnCharacter(Interpreter& in, uint8_t ch) {
  StringAccumulator(in)[0] = ch;
  ReturnString(in, 1);
}

}  // namespace

void FunctionGet(Interpreter& in) {
  if (SkipSpaces(in) == '(') {
    ++in.position;
    const uint16_t port = uint16_t(EvaluateInteger(in));
    ExpectCloseBracket(in);
    return ReturnInteger(in, in.machine.ports().In(port));
  }
  ReturnInteger(in, ReadKey(in));
}

void FunctionGetString(Interpreter& in) { ReturnCharacter(in, ReadKey(in)); }

// The argument is read but is no time limit: the keyboard is looked at once.
void FunctionInkey(Interpreter& in) {
  EvaluateFactorInteger(in);
  const auto key = PollKey(in);
  ReturnInteger(in, key ? int32_t(*key) : -1);
}

void FunctionInkeyString(Interpreter& in) {
  EvaluateFactorInteger(in);
  const auto key = PollKey(in);
  if (!key) return ReturnString(in, 0);
  ReturnCharacter(in, *key);
}

}  // namespace lum
