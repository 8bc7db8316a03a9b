#pragma once
// What every runner of a compiled expression is made of: loading and
// parking values as the evaluator does, finding names again, the step loop,
// and the runners for the shapes the compiler marks (one operand, two, a
// short array element). Names are looked up afresh each time, as the
// evaluator looks them up, and the deepest room and nesting the evaluator
// would need are checked before the first step: within them no step can
// raise "No room", so every error a step raises is the one the evaluator
// raises there. For the runners of compiled_expression_runner.cpp,
// compiled_inline_runners.h and compiled_runner_choice.cpp only.
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/generation_check.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/compiled_expression.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"

namespace lum::compiled_runs {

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
bool LookUpAgain(const Interpreter& in, const CompiledStep& s, bool array, uint16_t& value);

// A name with a short tail (see CompiledStep::short_tail) is found in the
// first record of its chain when that record's stored tail is exactly the
// name's: the walk would stop there too, with the same end and type, since
// the bytes after the name are among those the entry checks. Anything
// else takes the whole lookup. For a tail of one or two bytes the stored
// tail must be those bytes and its zero.
[[gnu::always_inline]] inline bool ShortTailPlace(const uint8_t* base, uint16_t record, const CompiledStep& s,
                                                  uint16_t& place) {
  const uint16_t stored = uint16_t(record + 2);
  const uint8_t* tail = base + s.address + 1;  // compiled text ends well below the segment's end
  if (record == 0 || base[stored] != tail[0]) return false;
  const uint16_t zero = uint16_t(stored + s.short_tail - 1);
  if (s.short_tail == 3 && base[uint16_t(stored + 1)] != tail[1]) return false;
  if (base[zero] != 0) return false;
  place = uint16_t(zero + 1);
  return true;
}

// The place of a named step's variable (an array's header) other than a
// lone letter's: by the first record for a short tail, else by the whole
// lookup. Out of line, so that the lone letter's check stays a small leaf.
bool OtherNamePlace(const Interpreter& in, const CompiledStep& s, bool array, uint16_t& place);

[[gnu::always_inline]] inline bool NamePlace(const Interpreter& in, const CompiledStep& s, bool array,
                                             uint16_t& place) {
  if (s.short_tail == 1) {  // a lone letter, the commonest name of all
    const uint8_t* base = in.ws.base();
    uint16_t record;
    std::memcpy(&record, base + s.head, 2);
    if (record != 0 && base[uint16_t(record + 2)] == 0) {
      place = uint16_t(record + 3);
      if (generation_check::On()) [[unlikely]] generation_check::NameFound(in, s.address, place);
      return true;
    }
  }
  return OtherNamePlace(in, s, array, place);
}

[[gnu::always_inline]] inline bool ScalarPlace(const Interpreter& in, const CompiledStep& s, uint16_t& place) {
  return NamePlace(in, s, false, place);
}

// The value of a Scalar step's variable; a lone letter names a real.
[[gnu::always_inline]] inline bool ScalarValue(const Interpreter& in, const CompiledStep& s, NumericValue& v) {
  uint16_t place;
  if (!ScalarPlace(in, s, place)) return false;
  v = LoadPlace(in.ws, place, s.short_tail == 1 ? type::kReal : s.type);
  return true;
}

inline int32_t AsInteger(NumericValue v) { return v.is_integer() ? v.integer() : RealToInteger(v); }

constexpr uint16_t ElementSize(uint8_t t) { return t == type::kReal ? 5 : 4; }

// A left operand and its operator as the evaluator parks them.
[[gnu::always_inline]] inline void ParkAt(uint8_t* at, NumericValue v, uint8_t code) {
  StoreNumber5(at, v);
  at[5] = code;
}

// Where the evaluator parks a left operand with `pending` others below it.
[[gnu::always_inline]] inline void Park(const Workspace& ws, uint16_t stack_top, unsigned pending, NumericValue v,
                                        uint8_t code) {
  ParkAt(ws.At(uint16_t(stack_top - kPendingNumberSize * (pending + 1))), v, code);
}

// ApplyOperator with a constant right operand. The shape runners are made
// for integer work: a real left operand goes to RealOperator, out of line.
[[gnu::always_inline]] inline NumericValue CombineWithConstant(uint8_t code, NumericValue a, const CompiledStep& s) {
  return ApplyOperator(code, a, s.value);
}


// LEN of a string variable: its text goes to the string accumulator, as
// LEN's factor leaves it there, and its length is the value. In line for
// the shape runners; out of line for the step loop, which stays smaller.
[[gnu::always_inline]] inline bool StringLengthInLine(Interpreter& in, const CompiledStep& s, NumericValue& v) {
  // What ScalarPlace does for a name with a "$" (never a lone letter), the
  // first record's check in line.
  const uint8_t* base = in.ws.base();
  uint16_t record, place;
  std::memcpy(&record, base + s.head, 2);  // a head never wraps
  if ((s.short_tail < 2 || !ShortTailPlace(base, record, s, place)) && !LookUpAgain(in, s, false, place)) {
    return false;
  }
  LoadStringVariable(in, place);  // what LoadVariable does for a string
  v = NumericValue::Integer(in.string_length);
  return true;
}
bool StringLengthValue(Interpreter& in, const CompiledStep& s, NumericValue& v);

// The value of a one-step operand: a Constant, Resident or Scalar step, or
// the operand inside a Combine step (`kind` says which).
[[gnu::always_inline]] inline bool OperandValue(Interpreter& in, const CompiledStep& s, CompiledOp kind,
                                                NumericValue& v) {
  switch (kind) {
    case CompiledOp::StringLength:
    case CompiledOp::CombineStringLength:
      return StringLengthInLine(in, s, v);
    case CompiledOp::Constant:
    case CompiledOp::CombineConstant:
      v = s.value;
      return true;
    case CompiledOp::Resident:
    case CompiledOp::CombineResident:
      v = LoadPlace(in.ws, s.address, type::kInteger);
      return true;
    default:
      return ScalarValue(in, s, v);
  }
}

// The step loop. The top value is held in `top`, the values below it in
// `below`: most steps change only the top. `beneath`, when given, receives
// the value below the result (an assignment's element address).
bool RunSteps(Interpreter& in, const CompiledExpression& e, NumericValue& result,
                                NumericValue* beneath = nullptr);
// The runners of an expression and of an assignment to a variable by the
// step loop, which each hold a copy of it.
CompiledRunner GeneralRunner();
CompiledAssigner GeneralAssigner();

// "x op y op z ...": an operand step, then only Combine steps (and
// CombineFunctionOfScalar), each combining the value so far with its own
// operand, nothing pending below: every left operand is parked in the
// same place. What the step loop does with them, without the stack of
// values; a real value so far meets a constant taken apart at compile time.
bool IsCombineChain(const CompiledExpression& e);
CompiledRunner CombineChainRunner();
CompiledAssigner CombineChainAssigner();

// The room and nesting the evaluator would need, checked once.
[[gnu::always_inline]] inline bool WithinLimits(const Interpreter& in, const CompiledExpression& e) {
  uint16_t vartop;
  std::memcpy(&vartop, in.ws.At(ws::kVartop), 2);  // a fixed word, low byte first as the host keeps it
  return uint32_t(vartop) + e.room < in.stack_top && in.factor_depth <= e.deepest_start;
}

// The value of a compiled expression, by one of the functions below, chosen
// for its shape: false when the evaluator must compute it.
using ValueOf = bool (*)(Interpreter& in, const CompiledExpression& e, NumericValue& v);

// The operator of a two-operand expression, fixed in its runner, or taken
// from its step.
constexpr int kAnyOperator = -1;

// "x": one operand step.
template <CompiledOp kOperand>
[[gnu::always_inline]] inline bool SingleValue(Interpreter& in, const CompiledExpression& e, NumericValue& v) {
  return WithinLimits(in, e) && OperandValue(in, e.steps[0], kOperand, v);
}

// The Combine step of "x op y" on the left operand `a`: a parked, the
// right operand read, the two combined into v.
template <CompiledOp kRight, int kCode>
[[gnu::always_inline]] inline bool CombinePair(Interpreter& in, const CompiledStep& right, NumericValue a,
                                               NumericValue& v) {
  const uint8_t code = kCode == kAnyOperator ? right.code : uint8_t(kCode);
  Park(in.ws, in.stack_top, 0, a, code);
  if constexpr (kRight == CompiledOp::CombineConstant) {
    v = CombineWithConstant(code, a, right);
  } else {
    NumericValue b;
    if (!OperandValue(in, right, kRight, b)) return false;
    v = ApplyOperatorInPlace(code, a, b);
  }
  return true;
}

// "x op y": an operand step and a Combine step.
template <CompiledOp kLeft, CompiledOp kRight, int kCode>
[[gnu::always_inline]] inline bool PairValue(Interpreter& in, const CompiledExpression& e, NumericValue& v) {
  NumericValue a;
  return WithinLimits(in, e) && OperandValue(in, e.steps[0], kLeft, a) && CombinePair<kRight, kCode>(in, e.steps[1], a, v);
}

template <ValueOf kValue>
bool Run(Interpreter& in, const CompiledExpression& e) {
  NumericValue v;
  if (!kValue(in, e, v)) return false;
  in.number = v;
  in.position = e.end;
  return true;
}

// StoreNumber, with its commonest cases written in place: a real or an
// integer into a place of its own type that does not wrap.
[[gnu::always_inline]] inline void Store(Interpreter& in, VariableRef place, NumericValue v) {
  if (place.type == type::kReal && place.address <= 0xFFFB) {
    StoreNumber5(in.ws.At(place.address), v);
  } else if (place.type == type::kInteger && v.is_integer() && place.address <= 0xFFFC) {
    StoreInteger4(in.ws.At(place.address), v.integer());
  } else {
    StoreNumber(in, place, v);
  }
}

// The target is looked up before the value is computed, as Assign does.
template <ValueOf kValue>
bool AssignWith(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  VariableRef place{target.address, type::kInteger};
  if (target.op == CompiledOp::Scalar) {
    place.type = target.type;
    if (!ScalarPlace(in, target, place.address)) return false;
  }
  NumericValue v;
  if (!kValue(in, e, v)) return false;
  in.number = v;
  in.position = e.end;
  Store(in, place, v);
  return true;
}

// "element = expression": the element's steps leave its address below the value.
bool AssignToElement(Interpreter& in, const CompiledStep& target, const CompiledExpression& e);

// A Combine step applied to `v`, the value before it, with `pending`
// operands parked below: v parked, the step's operand read, the two
// combined. kKind: the step's op when a runner is made for it, else kAnyKind.
constexpr CompiledOp kAnyKind = CompiledOp::Park;  // never an operand's or a Combine step's op

template <CompiledOp kKind = kAnyKind>
[[gnu::always_inline]] inline bool CombineOnce(Interpreter& in, const CompiledStep& right, NumericValue& v,
                                               unsigned pending = 0) {
  const CompiledOp kind = kKind == kAnyKind ? right.op : kKind;
  Park(in.ws, in.stack_top, pending, v, right.code);
  if (kind == CompiledOp::CombineConstant) {
    v = CombineWithConstant(right.code, v, right);
    return true;
  }
  NumericValue b;
  if (!OperandValue(in, right, kind, b)) return false;
  v = ApplyOperator(right.code, v, b);
  return true;
}

// A short value: an operand step, and for kLength 2 a Combine step after
// it, nothing pending below (a subscript or an assigned value of that shape).
template <int kLength>
[[gnu::always_inline]] inline bool ShortValue(Interpreter& in, const CompiledStep* s, NumericValue& v) {
  if (!OperandValue(in, s[0], s[0].op, v)) return false;
  return kLength == 1 || CombineOnce(in, s[1], v);
}

constexpr bool IsShortValue(const CompiledStep* s, int length) {
  return length == 1 ? IsOperandStep(s[0].op) : length == 2 && IsOperandStep(s[0].op) && IsCombineStep(s[1].op);
}

// "x op y op2 z" with op2 binding tighter (A+B*C): x parked, y parked one
// deeper and combined with z, then the two combined. What the step loop
// does with Operand, Park, Operand, Combine, Binary, without the loop.
inline bool IsOperandAndPair(const CompiledExpression& e) {
  const CompiledStep* s = e.steps;
  return e.step_count == 5 && IsOperandStep(s[0].op) && s[1].op == CompiledOp::Park && IsShortValue(s + 2, 2) &&
         s[4].op == CompiledOp::Binary;
}

// kFirst, kMiddle, kLast: the ops of steps 0, 2 and 3 when the runner is
// made for them, else kAnyKind.
template <CompiledOp kFirst, CompiledOp kMiddle, CompiledOp kLast>
[[gnu::always_inline]] inline bool OperandAndPairValue(Interpreter& in, const CompiledExpression& e, NumericValue& v) {
  const CompiledStep* s = e.steps;
  NumericValue right;
  if (!WithinLimits(in, e) || !OperandValue(in, s[0], kFirst == kAnyKind ? s[0].op : kFirst, v)) return false;
  Park(in.ws, in.stack_top, 0, v, s[1].code);
  if (!OperandValue(in, s[2], kMiddle == kAnyKind ? s[2].op : kMiddle, right) ||
      !CombineOnce<kLast>(in, s[3], right, 1)) {
    return false;
  }
  v = ApplyOperator(s[4].code, v, right);
  return true;
}

// The place of a one-dimensional element whose subscript is a short value:
// ArrayStart, the subscript's kSubscript steps, Subscript, then the
// element's step. What those steps do, without the loop.
template <int kSubscript>
[[gnu::always_inline]] inline bool ShortElementPlace(Interpreter& in, const CompiledExpression& e, uint16_t& place) {
  const CompiledStep& array = e.steps[0];
  uint16_t header;
  if (!OtherNamePlace(in, array, true, header) || in.ws.Byte(header) != 1) return false;
  NumericValue value;
  if (!ShortValue<kSubscript>(in, e.steps + 1, value)) return false;
  const uint16_t subscript = uint16_t(AsInteger(value));
  const uint16_t size = in.ws.Word(uint16_t(header + 1));
  if (subscript >= size) RaiseErrorNumber(err::kSubscript);
  place = uint16_t(header + 3 + subscript * ElementSize(array.type));
  return true;
}

// The subscript's length when `e` begins with such an element, its last
// step `element`; else 0.
int ShortElementSubscript(const CompiledExpression& e, CompiledOp element);

// "element" or "element op operand".
template <int kSubscript, bool kCombine>
bool ShortElementValue(Interpreter& in, const CompiledExpression& e, NumericValue& v) {
  uint16_t place;
  if (!WithinLimits(in, e) || !ShortElementPlace<kSubscript>(in, e, place)) return false;
  v = LoadPlace(in.ws, place, e.steps[0].type);
  return !kCombine || CombineOnce(in, e.steps[kSubscript + 3], v);
}

// "element = short value".
template <int kSubscript, int kValue>
bool AssignToShortElement(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  uint16_t place;
  if (!WithinLimits(in, e) || !ShortElementPlace<kSubscript>(in, e, place)) return false;
  NumericValue v;
  if (!ShortValue<kValue>(in, e.steps + kSubscript + 3, v)) return false;
  in.number = v;
  in.position = e.end;
  in.funnel.Wrote(place, ElementSize(target.type));
  Store(in, VariableRef{place, target.type}, v);
  return true;
}

}  // namespace lum::compiled_runs
