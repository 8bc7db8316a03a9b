// PROC, FN, LOCAL, ENDPROC and "=". Variables are global; a parameter or a
// LOCAL variable is made local by saving its value on the ProgramStack and
// putting it back on the way out, which is what lets calls recurse.
#include <array>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/procedure_catalogue.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/flow_parts.h"
#include "interpreter/exec/position_frames.h"
#include "interpreter/exec/pushed_actuals.h"
#include "interpreter/exec/saved_variables.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

// Calls `visit` with each target of a list written "target, target ...".
template <class Visit>
void ForEachTarget(Interpreter& in, Visit visit) {
  for (;;) {
    SkipSpaces(in);
    visit(TargetReference(in));
    if (SkipSpaces(in) != ',') return;
    ++in.position;
  }
}

// The formals keep their values until every actual has been evaluated, so
// an actual sees the caller's values; the saved values go first.
void SaveFormals(Interpreter& in, uint16_t formals) {
  in.position = formals;
  ForEachTarget(in, [&](VariableRef formal) { PushSavedVariable(in, formal); });
  if (in.ws.Byte(in.position) != ')') RaiseErrorNumber(err::kMissingBracket);
}

}  // namespace

void PushNumericActualByParts(Interpreter& in, NumericValue v, VariableRef formal) {
  PushNumber(in, v);
  PushWord(in, formal.address);
  PushByte(in, formal.type);
}

void PushStringActual(Interpreter& in, VariableRef formal) {
  PushString(in, in.string_length);
  PushWord(in, formal.address);
  PushByte(in, formal.type);
}

void AssignStringActual(Interpreter& in, VariableRef formal) {
  DropStack(in, actual::kValue);
  in.string_length = PopString(in);
  StoreString(in, formal);
}

namespace {

// Each actual's value, kept on the stack above its formal's place.
void PushActual(Interpreter& in, VariableRef formal) {
  if (type::IsString(formal.type)) {
    EvaluateString(in);
    PushStringActual(in, formal);
    return;
  }
  PushNumericActual(in, EvaluateNumeric(in), formal);
}

struct ParameterPass {
  uint16_t body;         // after the definition's ")"
  uint16_t call_return;  // after the call's ")"
};

// The two lists are walked in step; any difference in length is
// "Arguments".
ParameterPass PassParameters(Interpreter& in, uint16_t formals, uint16_t actuals) {
  SaveFormals(in, formals);
  uint16_t formal_at = formals, actual_at = actuals;
  for (unsigned count = 1;; ++count) {
    in.position = formal_at;
    SkipSpaces(in);
    const VariableRef formal = TargetReference(in);
    const uint8_t formal_separator = SkipSpaces(in);
    formal_at = uint16_t(in.position + 1);
    in.position = actual_at;
    PushActual(in, formal);
    if (SkipSpaces(in) != formal_separator) RaiseErrorNumber(err::kArguments);
    actual_at = uint16_t(in.position + 1);
    if (formal_separator == ')') {
      AssignPushedActuals(in, count);
      return {formal_at, actual_at};
    }
  }
}

}  // namespace

uint16_t PassCall(Interpreter& in, const Definition& def, uint16_t frame) {
  uint16_t body = def.body, call_return;
  if (def.parameters) {
    const ParameterPass pass = PassParameters(in, uint16_t(def.body + 1), uint16_t(def.call_end + 1));
    body = pass.body;
    call_return = pass.call_return;
  } else {
    in.position = def.call_end;
    SkipSpaces(in);
    call_return = in.position;
  }
  SetCallReturn(in, frame, call_return);
  return body;
}

namespace {

// PROC and FN alike: the frame with its return position, the parameters;
// the result is the position where the body starts.
uint16_t EnterCall(Interpreter& in, FrameTag tag, uint8_t keyword, uint16_t name) {
  const uint16_t frame = ReserveCallFrame(in, tag);
  Definition def;
  FindDefinition(in, keyword, name, def);
  return PassCall(in, def, frame);
}

// The function's result while its saved variables go back (a saved string
// passes through the StringAccumulator).
struct HeldResult {
  NumericValue number;
  uint8_t length;
  std::array<uint8_t, 255> text;
};

// The saved variables go back and the function's frame goes.
void LeaveFunction(Interpreter& in) {
  RestoreSavedVariables(in);
  if (!PopPositionFrameTagged(in, FrameTag::Fn, in.position)) RaiseErrorNumber(err::kNoFn);
  std::memcpy(in.ws.At(ws::kStatementPosition), &in.position, 2);  // a fixed word, low byte first as the host keeps it
}

// A string result is held while the saved variables go back (a saved
// string passes through the StringAccumulator).
[[gnu::noinline]] void ReturnHeldString(Interpreter& in) {
  HeldResult held;
  held.number = in.number;
  held.length = in.string_length;
  std::memcpy(held.text.data(), StringAccumulator(in), held.length);
  LeaveFunction(in);
  in.result_type = ValueType::String;
  in.number = held.number;
  in.string_length = held.length;
  std::memcpy(StringAccumulator(in), held.text.data(), held.length);
}

}  // namespace

void StatementProc(Interpreter& in) {
  // The statement loop has passed the spaces after the keyword; the name
  // must follow the keyword directly, so the lookup starts at the first of
  // them, where it raises "Bad call" once the room rule has been applied.
  uint16_t name = in.position;
  while (in.ws.Byte(uint16_t(name - 1)) == ' ') --name;
  in.position = EnterCall(in, FrameTag::Proc, token::kProc, name);
}

void FunctionFn(Interpreter& in) {
  in.position = EnterCall(in, FrameTag::Fn, token::kFn, in.position);
  RunStatements(in);
  SkipSpaces(in);
}

void StatementFunctionReturn(Interpreter& in) { ReturnFunctionResult(in, EvaluateExpression(in)); }

void ReturnFunctionResult(Interpreter& in, ValueType type) {
  if (type == ValueType::String) [[unlikely]] {
    ReturnHeldString(in);
    return;
  }
  // A number needs no copy of the accumulator: its bytes are not the result.
  const NumericValue number = in.number;
  const uint8_t length = in.string_length;
  LeaveFunction(in);
  in.result_type = type;
  in.number = number;
  in.string_length = length;
}

void StatementEndproc(Interpreter& in) {
  RestoreSavedVariables(in);
  if (!PopPositionFrameTagged(in, FrameTag::Proc, in.position)) RaiseErrorNumber(err::kNoProc);
}

void CheckLocalAllowed(const Interpreter& in) {
  const uint16_t tag = TopFrameTag(in);
  if (tag != uint16_t(FrameTag::Proc) && tag != uint16_t(FrameTag::Fn) && tag != uint16_t(FrameTag::SavedVariable)) {
    RaiseErrorNumber(err::kNotLocal);
  }
}

void ClearRestOfLocals(Interpreter& in) {
  if (SkipSpaces(in) != ',') return;
  ++in.position;
  ForEachTarget(in, [&](VariableRef place) { ClearPlace(in, place); });
}

// Every target is saved before any is cleared.
void StatementLocal(Interpreter& in) {
  CheckLocalAllowed(in);
  const uint16_t list = in.position;
  ForEachTarget(in, [&](VariableRef place) { PushSavedVariable(in, place); });
  const uint16_t end = in.position;
  in.position = list;
  ForEachTarget(in, [&](VariableRef place) { ClearPlace(in, place); });
  in.position = end;
}

}  // namespace lum
