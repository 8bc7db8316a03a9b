// LET, the implicit assignment and the statement forms of the
// pseudo-variables PAGE, TIME, LOMEM and HIMEM.
#include "interpreter/exec/assignment.h"

#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/program_store.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/variables.h"
#include "interpreter/services/channels.h"

namespace lum {

namespace {

void ExpectEquals(Interpreter& in) {
  if (SkipSpaces(in) != '=') RaiseErrorNumber(err::kMistake);
  ++in.position;
}

// "=" and an integer expression: the value of a pseudo-variable assignment.
int32_t AssignedInteger(Interpreter& in) {
  ExpectEquals(in);
  return EvaluateInteger(in);
}

}  // namespace

void Assign(Interpreter& in) {
  const VariableRef target = TargetReference(in);
  ExpectEquals(in);
  if (type::IsString(target.type)) {
    EvaluateString(in);
    StoreString(in, target);
  } else {
    StoreNumber(in, target, EvaluateNumeric(in));
  }
}

void StatementLet(Interpreter& in) { Assign(in); }

// PTR#channel=position. Unlike every other use of a channel, this one
// takes only the low byte of its number.
void StatementPtrAssign(Interpreter& in) {
  const auto channel = uint8_t(EvaluateHashChannel(in));
  SetChannelPointer(in, channel, AssignedInteger(in));
}

void StatementPageAssign(Interpreter& in) {
  SetPage(in, uint16_t(AssignedInteger(in)) & 0xFF00);
}

void StatementTimeAssign(Interpreter& in) { SetClock(in, uint32_t(AssignedInteger(in))); }

void StatementLomemAssign(Interpreter& in) {
  const uint16_t lomem = uint16_t(AssignedInteger(in));
  ClearVariables(in.ws);
  in.ws.SetWord(ws::kLomem, lomem);
  in.ws.SetWord(ws::kVartop, lomem);
  in.funnel.VariablesCleared();
}

void StatementHimemAssign(Interpreter& in) {
  const uint16_t himem = uint16_t(AssignedInteger(in));
  // A stack top of exactly VARTOP + 256 already breaks the room rule, and
  // every later factor would then raise "No room": HIMEM= itself could not
  // be undone. So that value is refused too.
  if (himem <= uint16_t(in.ws.vartop() + kStackRoomMargin)) RaiseErrorNumber(err::kNoRoom);
  // An empty stack moves with HIMEM at once; open frames stay where they are
  // until the stack is next emptied.
  const bool empty = ProgramStackEmpty(in);
  in.ws.SetWord(ws::kHimem, himem);
  if (empty) in.stack_top = himem;
}

}  // namespace lum
