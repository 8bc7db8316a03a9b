// Carrying out a compiled expression: a small stack of values, one switch
// per step. Names are looked up afresh each time, as the evaluator looks
// them up, and the deepest room and nesting the evaluator would need are
// checked before the first step: within them no step can raise "No room",
// so every error a step raises is the one the evaluator raises there.
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/compiled_expression.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

// The evaluator parks each pending operand in eight bytes: four value
// bytes, the exponent, the operator code.
constexpr uint16_t kPendingNumberSize = 8;

[[gnu::always_inline]] inline NumericValue LoadPlace(const Workspace& ws, uint16_t address, uint8_t t) {
  const uint8_t* base = ws.base();
  if (address <= 0xFFFB) {
    if (t == type::kInteger) {
      uint32_t v;
      std::memcpy(&v, base + address, 4);
      return NumericValue::Integer(int32_t(v));
    }
    return LoadNumber5(base + address);
  }
  const uint32_t v = ws.Dword(address);
  return t == type::kInteger ? NumericValue::Integer(int32_t(v)) : NumericValue{v, ws.Byte(uint16_t(address + 4))};
}

// The name of a Scalar or ArrayStart step, looked up now: false unless it
// is found as it was when compiled.
[[gnu::noinline]] bool LookUpAgain(const Interpreter& in, const CompiledStep& s, bool array, uint16_t& value) {
  const ChainMatch m = FindExistingName(in, s.address);
  if (!m.found || m.array != array || m.end != s.end || m.type != s.type) return false;
  value = m.value;
  return true;
}

// A one-letter real is found in the first record of its chain, when that
// record's tail is empty: the walk would stop there too. Anything else
// takes the whole lookup.
[[gnu::always_inline]] inline bool ScalarPlace(const Interpreter& in, const CompiledStep& s, uint16_t& place) {
  if (s.dimensions == 1) {
    const uint8_t* base = in.ws.base();
    uint16_t record;
    std::memcpy(&record, base + s.head, 2);
    if (record != 0 && base[uint16_t(record + 2)] == 0) {
      place = uint16_t(record + 3);
      return true;
    }
  }
  return LookUpAgain(in, s, false, place);
}

int32_t AsInteger(NumericValue v) { return v.is_integer() ? v.integer() : RealToInteger(v); }

constexpr uint16_t ElementSize(uint8_t t) { return t == type::kReal ? 5 : 4; }

// A stack slot left uninitialised: every slot is written before it is read,
// and clearing forty of them would cost more than the expression.
// Where the evaluator parks a left operand with `pending` others below it.
[[gnu::always_inline]] inline void Park(const Workspace& ws, uint16_t stack_top, unsigned pending, NumericValue v,
                                        uint8_t code) {
  uint8_t* at = ws.At(uint16_t(stack_top - kPendingNumberSize * (pending + 1)));
  StoreNumber5(at, v);
  at[5] = code;
}

union ValueSlot {
  ValueSlot() {}
  NumericValue v;
};

// LEN of a string variable: its text goes to the string accumulator, as
// LEN's factor leaves it there, and its length is the value.
[[gnu::noinline]] bool StringLengthValue(Interpreter& in, const CompiledStep& s, NumericValue& v) {
  uint16_t place;
  if (!LookUpAgain(in, s, false, place)) return false;  // s.type is the string type
  LoadVariable(in, VariableRef{place, type::kString});
  v = NumericValue::Integer(in.string_length);
  return true;
}

// The value of a one-step operand: a Constant, Resident or Scalar step, or
// the operand inside a Combine step (`kind` says which).
[[gnu::always_inline]] inline bool OperandValue(Interpreter& in, const CompiledStep& s, CompiledOp kind,
                                                NumericValue& v) {
  switch (kind) {
    case CompiledOp::StringLength:
    case CompiledOp::CombineStringLength:
      return StringLengthValue(in, s, v);
    case CompiledOp::Constant:
    case CompiledOp::CombineConstant:
      v = s.value;
      return true;
    case CompiledOp::Resident:
    case CompiledOp::CombineResident:
      v = LoadPlace(in.ws, s.address, type::kInteger);
      return true;
    default: {
      uint16_t place;
      if (!ScalarPlace(in, s, place)) return false;
      v = LoadPlace(in.ws, place, s.type);
      return true;
    }
  }
}

[[gnu::noinline]] bool RunSteps(Interpreter& in, const CompiledExpression& e) {
  const Workspace& ws = in.ws;
  ValueSlot slots[CompiledExpression::kMostSteps];
  NumericValue* const values = &slots[0].v;
  int top = -1;  // index of the top value
  unsigned pending = 0;
  // Held in locals: the parks write through byte pointers, which would
  // otherwise have every field read again after each of them.
  const uint16_t stack_top = in.stack_top;
  const CompiledStep* const last = e.steps + e.step_count;
  for (const CompiledStep* step = e.steps; step != last; ++step) {
    const CompiledStep& s = *step;
    switch (s.op) {
      case CompiledOp::Constant:
        values[++top] = s.value;
        break;
      case CompiledOp::Resident:
        values[++top] = LoadPlace(ws, s.address, type::kInteger);
        break;
      case CompiledOp::Scalar: {
        uint16_t place;
        if (!ScalarPlace(in, s, place)) return false;
        values[++top] = LoadPlace(ws, place, s.type);
        break;
      }
      case CompiledOp::StringLength:
        if (!StringLengthValue(in, s, values[++top])) return false;
        break;
      case CompiledOp::ArrayStart: {
        uint16_t header;
        if (!LookUpAgain(in, s, true, header) || ws.Byte(header) != s.dimensions) return false;
        values[++top] = NumericValue::Integer(header);
        values[++top] = NumericValue::Integer(0);
        break;
      }
      case CompiledOp::Subscript: {
        const uint16_t subscript = uint16_t(AsInteger(values[top--]));
        const uint16_t header = uint16_t(values[top - 1].integer());
        const uint16_t size = ws.Word(uint16_t(header + 1 + 2 * s.code));
        values[top] = NumericValue::Integer(uint16_t(uint16_t(values[top].integer()) * size + subscript));
        if (subscript >= size) RaiseErrorNumber(err::kSubscript);
        break;
      }
      case CompiledOp::ArrayElement: {
        const uint16_t index = uint16_t(values[top--].integer());
        const uint16_t header = uint16_t(values[top].integer());
        const uint16_t first = uint16_t(header + 1 + 2 * s.dimensions);
        values[top] = LoadPlace(ws, uint16_t(first + index * ElementSize(s.type)), s.type);
        break;
      }
      case CompiledOp::Park:
        Park(ws, stack_top, pending++, values[top], s.code);
        break;
      case CompiledOp::Binary:
        --top;
        values[top] = ApplyOperator(s.code, values[top], values[top + 1]);
        --pending;
        break;
      case CompiledOp::CombineConstant:
        Park(ws, stack_top, pending, values[top], s.code);
        values[top] = ApplyOperator(s.code, values[top], s.value);
        break;
      case CompiledOp::CombineResident:
        Park(ws, stack_top, pending, values[top], s.code);
        values[top] = ApplyOperator(s.code, values[top], LoadPlace(ws, s.address, type::kInteger));
        break;
      case CompiledOp::CombineScalar: {
        Park(ws, stack_top, pending, values[top], s.code);
        uint16_t place;
        if (!ScalarPlace(in, s, place)) return false;
        values[top] = ApplyOperator(s.code, values[top], LoadPlace(ws, place, s.type));
        break;
      }
      case CompiledOp::CombineStringLength: {
        Park(ws, stack_top, pending, values[top], s.code);
        NumericValue length;
        if (!StringLengthValue(in, s, length)) return false;
        values[top] = ApplyOperator(s.code, values[top], length);
        break;
      }
      case CompiledOp::Negate:
        values[top] = Negate(values[top]);
        break;
      case CompiledOp::Function:
        values[top] = s.kernel(values[top]);
        break;
    }
  }
  in.number = values[0];
  return true;
}

}  // namespace

namespace {

// The room and nesting the evaluator would need, checked once.
[[gnu::always_inline]] inline bool WithinLimits(const Interpreter& in, const CompiledExpression& e) {
  const int32_t deepest = int32_t(in.stack_top) - kPendingNumberSize * e.most_pending;
  uint16_t vartop;
  std::memcpy(&vartop, in.ws.At(ws::kVartop), 2);  // a fixed word, low byte first as the host keeps it
  if (deepest < 0 || uint32_t(vartop) + kStackRoomMargin >= uint32_t(deepest)) return false;
  return in.factor_depth + e.most_nesting <= kMaxFactorDepth;
}

bool RunGeneral(Interpreter& in, const CompiledExpression& e) {
  if (!WithinLimits(in, e) || !RunSteps(in, e)) return false;
  in.position = e.end;
  return true;
}

// "x": one operand step.
template <CompiledOp kOperand>
bool RunSingle(Interpreter& in, const CompiledExpression& e) {
  if (!WithinLimits(in, e) || !OperandValue(in, e.steps[0], kOperand, in.number)) return false;
  in.position = e.end;
  return true;
}

// "x op y": an operand step and a Combine step.
template <CompiledOp kLeft, CompiledOp kRight>
bool RunPair(Interpreter& in, const CompiledExpression& e) {
  if (!WithinLimits(in, e)) return false;
  const CompiledStep& right = e.steps[1];
  NumericValue a, b;
  if (!OperandValue(in, e.steps[0], kLeft, a)) return false;
  Park(in.ws, in.stack_top, 0, a, right.code);
  if (!OperandValue(in, right, kRight, b)) return false;
  in.number = ApplyOperator(right.code, a, b);
  in.position = e.end;
  return true;
}

template <CompiledOp kLeft>
CompiledRunner PairRunner(CompiledOp right) {
  switch (right) {
    case CompiledOp::CombineConstant: return RunPair<kLeft, CompiledOp::CombineConstant>;
    case CompiledOp::CombineResident: return RunPair<kLeft, CompiledOp::CombineResident>;
    case CompiledOp::CombineStringLength: return RunPair<kLeft, CompiledOp::CombineStringLength>;
    default: return RunPair<kLeft, CompiledOp::CombineScalar>;
  }
}

}  // namespace

bool RunCompiledAssignment(Interpreter& in, const CompiledStep& target, const CompiledExpression& value) {
  VariableRef place{target.address, type::kInteger};
  if (target.op == CompiledOp::Scalar) {
    place.type = target.type;
    if (!ScalarPlace(in, target, place.address)) return false;
  }
  if (!value.run(in, value)) return false;
  StoreNumber(in, place, in.number);
  return true;
}

CompiledRunner RunnerFor(const CompiledExpression& e) {
  const CompiledOp first = e.steps[0].op;
  switch (e.shape) {
    case CompiledShape::Single:
      if (first == CompiledOp::Constant) return RunSingle<CompiledOp::Constant>;
      if (first == CompiledOp::Resident) return RunSingle<CompiledOp::Resident>;
      if (first == CompiledOp::StringLength) return RunSingle<CompiledOp::StringLength>;
      return RunSingle<CompiledOp::Scalar>;
    case CompiledShape::Pair:
      if (first == CompiledOp::Constant) return PairRunner<CompiledOp::Constant>(e.steps[1].op);
      if (first == CompiledOp::Resident) return PairRunner<CompiledOp::Resident>(e.steps[1].op);
      if (first == CompiledOp::StringLength) return PairRunner<CompiledOp::StringLength>(e.steps[1].op);
      return PairRunner<CompiledOp::Scalar>(e.steps[1].op);
    default:
      return RunGeneral;
  }
}

}  // namespace lum
