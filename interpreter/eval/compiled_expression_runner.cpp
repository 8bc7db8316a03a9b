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
[[gnu::noinline]] bool OtherNamePlace(const Interpreter& in, const CompiledStep& s, bool array, uint16_t& place) {
  if (s.short_tail > 1) {
    const uint8_t* base = in.ws.base();
    uint16_t record;
    std::memcpy(&record, base + s.head, 2);  // a head never wraps
    if (ShortTailPlace(base, record, s, place)) return true;
  }
  return LookUpAgain(in, s, array, place);
}

[[gnu::always_inline]] inline bool NamePlace(const Interpreter& in, const CompiledStep& s, bool array,
                                             uint16_t& place) {
  if (s.short_tail == 1) {  // a lone letter, the commonest name of all
    const uint8_t* base = in.ws.base();
    uint16_t record;
    std::memcpy(&record, base + s.head, 2);
    if (record != 0 && base[uint16_t(record + 2)] == 0) {
      place = uint16_t(record + 3);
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

int32_t AsInteger(NumericValue v) { return v.is_integer() ? v.integer() : RealToInteger(v); }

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

// ApplyOperator with a constant right operand: a real left operand goes
// straight to the real routine with the constant's real form, made once,
// which is what ApplyOperator would convert the constant to every time.
[[gnu::always_inline]] inline NumericValue CombineWithConstant(uint8_t code, NumericValue a, const CompiledStep& s) {
  if (a.exponent != 0) return kRealRoutines[code & 15](a, s.real_value);
  return ApplyOperator(code, a, s.value);
}

// A stack slot left uninitialised: every slot is written before it is read,
// and clearing forty of them would cost more than the expression.
union ValueSlot {
  ValueSlot() {}
  NumericValue v;
};

// LEN of a string variable: its text goes to the string accumulator, as
// LEN's factor leaves it there, and its length is the value.
[[gnu::noinline]] bool StringLengthValue(Interpreter& in, const CompiledStep& s, NumericValue& v) {
  uint16_t place;
  if (!ScalarPlace(in, s, place)) return false;  // s.type is the string type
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
    default:
      return ScalarValue(in, s, v);
  }
}

// The step loop. The top value is held in `top`, the values below it in
// `below`: most steps change only the top. `beneath`, when given, receives
// the value below the result (an assignment's element address).
[[gnu::noinline]] bool RunSteps(Interpreter& in, const CompiledExpression& e, NumericValue& result,
                                NumericValue* beneath = nullptr) {
  const Workspace& ws = in.ws;
  ValueSlot slots[CompiledExpression::kMostSteps + 1];
  NumericValue* const below = &slots[0].v;
  // Index of the value just below the top. The first push puts the empty
  // top in below[0], where nothing reads it.
  int under = -1;
  NumericValue top{};
  // Where the next pending operand is parked: eight bytes lower for each
  // one pending. WithinLimits has made sure the deepest lies above VARTOP,
  // so the place never wraps.
  uint8_t* slot = ws.At(uint16_t(in.stack_top - kPendingNumberSize));
  const CompiledStep* const last = e.steps + e.step_count;
  for (const CompiledStep* step = e.steps; step != last; ++step) {
    const CompiledStep& s = *step;
    switch (s.op) {
      case CompiledOp::Constant:
        below[++under] = top;
        top = s.value;
        break;
      case CompiledOp::Resident:
        below[++under] = top;
        top = LoadPlace(ws, s.address, type::kInteger);
        break;
      case CompiledOp::Scalar: {
        NumericValue v;
        if (!ScalarValue(in, s, v)) return false;
        below[++under] = top;
        top = v;
        break;
      }
      case CompiledOp::StringLength: {
        NumericValue v;
        if (!StringLengthValue(in, s, v)) return false;
        below[++under] = top;
        top = v;
        break;
      }
      case CompiledOp::ArrayStart: {
        uint16_t header;
        if (!OtherNamePlace(in, s, true, header) || ws.Byte(header) != s.dimensions) return false;
        below[++under] = top;
        below[++under] = NumericValue::Integer(header);
        top = NumericValue::Integer(0);
        break;
      }
      case CompiledOp::Subscript: {
        // The subscript on top, the index so far below it, the header below that.
        const uint16_t subscript = uint16_t(AsInteger(top));
        const uint16_t header = uint16_t(below[under - 1].integer());
        const uint16_t size = ws.Word(uint16_t(header + 1 + 2 * s.code));
        top = NumericValue::Integer(uint16_t(uint16_t(below[under].integer()) * size + subscript));
        --under;
        if (subscript >= size) RaiseErrorNumber(err::kSubscript);
        break;
      }
      case CompiledOp::ArrayElement: {
        const uint16_t index = uint16_t(top.integer());
        const uint16_t header = uint16_t(below[under--].integer());
        const uint16_t first = uint16_t(header + 1 + 2 * s.dimensions);
        top = LoadPlace(ws, uint16_t(first + index * ElementSize(s.type)), s.type);
        break;
      }
      case CompiledOp::ArrayPlace: {
        const uint16_t index = uint16_t(top.integer());
        const uint16_t header = uint16_t(below[under--].integer());
        const uint16_t first = uint16_t(header + 1 + 2 * s.dimensions);
        top = NumericValue::Integer(uint16_t(first + index * ElementSize(s.type)));
        break;
      }
      case CompiledOp::Park:
        ParkAt(slot, top, s.code);
        slot -= kPendingNumberSize;
        break;
      case CompiledOp::Binary:
        top = ApplyOperator(s.code, below[under--], top);
        slot += kPendingNumberSize;
        break;
      case CompiledOp::CombineConstant:
        ParkAt(slot, top, s.code);
        top = CombineWithConstant(s.code, top, s);
        break;
      case CompiledOp::CombineResident:
        ParkAt(slot, top, s.code);
        top = ApplyOperator(s.code, top, LoadPlace(ws, s.address, type::kInteger));
        break;
      case CompiledOp::CombineScalar: {
        ParkAt(slot, top, s.code);
        NumericValue v;
        if (!ScalarValue(in, s, v)) return false;
        top = ApplyOperator(s.code, top, v);
        break;
      }
      case CompiledOp::CombineStringLength: {
        ParkAt(slot, top, s.code);
        NumericValue length;
        if (!StringLengthValue(in, s, length)) return false;
        top = ApplyOperator(s.code, top, length);
        break;
      }
      case CompiledOp::Negate:
        top = Negate(top);
        break;
      case CompiledOp::Function:
        top = s.kernel(top);
        break;
    }
  }
  result = top;
  if (beneath != nullptr) *beneath = below[under];
  return true;
}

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

bool GeneralValue(Interpreter& in, const CompiledExpression& e, NumericValue& v) {
  return WithinLimits(in, e) && RunSteps(in, e, v);
}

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
    v = ApplyOperator(code, a, b);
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
bool AssignToElement(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  NumericValue v, address;
  if (!WithinLimits(in, e) || !RunSteps(in, e, v, &address)) return false;
  in.number = v;
  in.position = e.end;
  Store(in, VariableRef{uint16_t(address.integer()), target.type}, v);
  return true;
}

// A Combine step applied to `v`, the value before it, with nothing pending
// below: v parked, the step's operand read, the two combined.
[[gnu::always_inline]] inline bool CombineOnce(Interpreter& in, const CompiledStep& right, NumericValue& v) {
  Park(in.ws, in.stack_top, 0, v, right.code);
  if (right.op == CompiledOp::CombineConstant) {
    v = CombineWithConstant(right.code, v, right);
    return true;
  }
  NumericValue b;
  if (!OperandValue(in, right, right.op, b)) return false;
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
int ShortElementSubscript(const CompiledExpression& e, CompiledOp element) {
  if (e.steps[0].op != CompiledOp::ArrayStart || e.steps[0].dimensions != 1) return 0;
  for (int n = 1; n <= 2; ++n) {
    if (e.step_count >= n + 3 && IsShortValue(e.steps + 1, n) && e.steps[n + 1].op == CompiledOp::Subscript &&
        e.steps[n + 2].op == element) {
      return n;
    }
  }
  return 0;
}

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
  Store(in, VariableRef{place, target.type}, v);
  return true;
}


// The integer case of "variable op constant" for the operators that
// ApplyOperator carries out in place on two integers: sums and differences
// that do not overflow, and the relations. It needs no routine and no
// frame; every other case is left to the full runner, which does it all
// again from the start (nothing before has been observable: the one byte
// write, the park, is the one the full runner makes too).
template <int kCode>
[[gnu::always_inline]] inline bool IntegerInPlace(int32_t x, int32_t y, int32_t& r) {
  if constexpr (kCode == op::kAdd) {
    return !__builtin_add_overflow(x, y, &r);
  } else if constexpr (kCode == op::kSubtract) {
    return !__builtin_sub_overflow(x, y, &r);
  } else {
    r = ApplyOperator(kCode, NumericValue::Integer(x), NumericValue::Integer(y)).integer();
    return true;
  }
}

// The place of a lone letter found in the first record of its chain
// (see NamePlace), or of a resident integer: 0 when it is another case.
template <CompiledOp kKind>
[[gnu::always_inline]] inline uint16_t PlaceInLine(const uint8_t* base, const CompiledStep& s) {
  if constexpr (kKind == CompiledOp::Resident) {
    return s.address;
  } else {
    if (s.short_tail != 1) return 0;
    uint16_t record;
    std::memcpy(&record, base + s.head, 2);
    if (record == 0 || base[uint16_t(record + 2)] != 0) return 0;
    return uint16_t(record + 3);
  }
}

// x op constant, both integers: false when it is not that case.
template <CompiledOp kLeft, int kCode>
[[gnu::always_inline]] inline bool IntegerPair(const Interpreter& in, const CompiledExpression& e, uint16_t place,
                                               int32_t& result) {
  const uint8_t* base = in.ws.base();
  const NumericValue constant = e.steps[1].value;
  // A real variable holds an integer while its exponent byte is 0.
  if (place == 0 || place > 0xFFFB || constant.exponent != 0) return false;
  if (kLeft != CompiledOp::Resident && base[uint16_t(place + 4)] != 0) return false;
  int32_t x;
  std::memcpy(&x, base + place, 4);
  if (!IntegerInPlace<kCode>(x, constant.integer(), result)) return false;
  Park(in.ws, in.stack_top, 0, NumericValue::Integer(x), uint8_t(kCode));
  return true;
}

// Out of line, so that a runner that hands a case on to it does so by a
// jump, and needs no frame of its own.
template <ValueOf kValue>
[[gnu::noinline]] bool RunOutOfLine(Interpreter& in, const CompiledExpression& e) {
  return Run<kValue>(in, e);
}

template <CompiledAssigner kAssign>
[[gnu::noinline]] bool AssignOutOfLine(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  return kAssign(in, target, e);
}

template <CompiledOp kLeft, int kCode>
bool RunIntegerPair(Interpreter& in, const CompiledExpression& e) {
  int32_t result;
  if (!WithinLimits(in, e) || !IntegerPair<kLeft, kCode>(in, e, PlaceInLine<kLeft>(in.ws.base(), e.steps[0]), result)) {
    return RunOutOfLine<PairValue<kLeft, CompiledOp::CombineConstant, kCode>>(in, e);
  }
  in.number = NumericValue::Integer(result);
  in.position = e.end;
  return true;
}

// One-dimensional elements whose subscript and value are single integer
// operands, in line: the array found in the first record of its chain, a
// lone letter holding an integer, a resident integer or an integer
// constant. Every other case, a subscript out of range among them, goes
// to the full runner, which does it all again from the start.

// The header of a one-dimensional array found in the first record of its
// chain (a short tail); 0 when it is another case.
[[gnu::always_inline]] inline uint16_t ArrayInLine(const uint8_t* base, const CompiledStep& s) {
  uint16_t record, header;
  std::memcpy(&record, base + s.head, 2);
  if (s.short_tail < 2 || !ShortTailPlace(base, record, s, header) || base[header] != 1) return 0;
  return header;
}

// The value of an operand step that is an integer found in line.
[[gnu::always_inline]] inline bool IntegerInLine(const uint8_t* base, const CompiledStep& s, int32_t& v) {
  uint16_t place;
  switch (s.op) {
    case CompiledOp::Constant:
      v = s.value.integer();
      return s.value.exponent == 0;
    case CompiledOp::Resident:
      place = s.address;
      break;
    case CompiledOp::Scalar:
      place = PlaceInLine<CompiledOp::Scalar>(base, s);
      if (place == 0 || place > 0xFFFB || base[uint16_t(place + 4)] != 0) return false;
      break;
    default:
      return false;
  }
  if (place > 0xFFFB) return false;
  std::memcpy(&v, base + place, 4);
  return true;
}

// The place of element `subscript` of the array at `header` (0: not found
// in line), 0 when out of range or when the element would wrap past the
// segment's end.
[[gnu::always_inline]] inline uint16_t ElementInLine(const uint8_t* base, uint16_t header, int32_t subscript,
                                                      uint8_t t) {
  if (header == 0 || header > 0xFFFC) return 0;
  uint16_t size;
  std::memcpy(&size, base + header + 1, 2);
  if (uint16_t(subscript) >= size) return 0;
  const uint16_t place = uint16_t(header + 3 + uint16_t(subscript) * ElementSize(t));
  return place <= 0xFFFB ? place : 0;
}

// A subscript of one integer operand in line, or of one in line combined
// with an integer constant (parked and combined as the full runner does;
// an error the operator raises is the one that runner would raise there).
template <int kSubscript>
[[gnu::always_inline]] inline bool SubscriptInLine(Interpreter& in, const CompiledExpression& e, int32_t& subscript) {
  if (!IntegerInLine(in.ws.base(), e.steps[1], subscript)) return false;
  if constexpr (kSubscript == 2) {
    const CompiledStep& right = e.steps[2];
    if (right.op != CompiledOp::CombineConstant || right.value.exponent != 0) return false;
    const NumericValue x = NumericValue::Integer(subscript);
    Park(in.ws, in.stack_top, 0, x, right.code);
    subscript = AsInteger(ApplyOperator(right.code, x, right.value));
  }
  return true;
}

template <int kSubscript>
bool AssignOperandToElement(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  const uint8_t* base = in.ws.base();
  int32_t subscript, value;
  uint16_t place;
  const uint16_t header = ArrayInLine(base, e.steps[0]);
  if (!WithinLimits(in, e) || header == 0 || !SubscriptInLine<kSubscript>(in, e, subscript) ||
      !IntegerInLine(base, e.steps[kSubscript + 3], value) ||
      (place = ElementInLine(base, header, subscript, target.type)) == 0) {
    return AssignOutOfLine<AssignToShortElement<kSubscript, 1>>(in, target, e);
  }
  in.number = NumericValue::Integer(value);
  in.position = e.end;
  // What StoreNumber writes for an integer into either kind of place.
  if (target.type == type::kReal) {
    StoreNumber5(in.ws.At(place), in.number);
  } else {
    StoreInteger4(in.ws.At(place), value);
  }
  return true;
}

// "element op constant" in integers, for the operators of IntegerInPlace.
template <int kCode>
bool RunElementWithConstant(Interpreter& in, const CompiledExpression& e) {
  const uint8_t* base = in.ws.base();
  const CompiledStep& array = e.steps[0];
  const NumericValue constant = e.steps[4].value;
  int32_t subscript, element, result;
  uint16_t place;
  if (!WithinLimits(in, e) || constant.exponent != 0 || !IntegerInLine(base, e.steps[1], subscript) ||
      (place = ElementInLine(base, ArrayInLine(base, array), subscript, array.type)) == 0 ||
      (array.type == type::kReal && base[uint16_t(place + 4)] != 0)) {
    return RunOutOfLine<ShortElementValue<1, true>>(in, e);
  }
  std::memcpy(&element, base + place, 4);
  if (!IntegerInPlace<kCode>(element, constant.integer(), result)) return RunOutOfLine<ShortElementValue<1, true>>(in, e);
  Park(in.ws, in.stack_top, 0, NumericValue::Integer(element), uint8_t(kCode));
  in.number = NumericValue::Integer(result);
  in.position = e.end;
  return true;
}

CompiledRunner ElementWithConstantRunner(uint8_t code) {
  switch (code) {
    case op::kAdd: return RunElementWithConstant<op::kAdd>;
    case op::kSubtract: return RunElementWithConstant<op::kSubtract>;
    case op::kLess: return RunElementWithConstant<op::kLess>;
    case op::kGreater: return RunElementWithConstant<op::kGreater>;
    case op::kEqual: return RunElementWithConstant<op::kEqual>;
    case op::kNotEqual: return RunElementWithConstant<op::kNotEqual>;
    case op::kLessEqual: return RunElementWithConstant<op::kLessEqual>;
    case op::kGreaterEqual: return RunElementWithConstant<op::kGreaterEqual>;
    default: return Run<ShortElementValue<1, true>>;
  }
}

CompiledAssigner ElementAssigner(const CompiledExpression& e) {
  const int subscript = ShortElementSubscript(e, CompiledOp::ArrayPlace);
  const int value = subscript == 0 ? 0 : e.step_count - (subscript + 3);
  if (subscript == 0 || !IsShortValue(e.steps + subscript + 3, value)) return AssignToElement;
  if (subscript == 1) return value == 1 ? AssignOperandToElement<1> : AssignToShortElement<1, 2>;
  return value == 1 ? AssignOperandToElement<2> : AssignToShortElement<2, 2>;
}

// "X = X op y" for a lone letter X: the target's place, found in the first
// record of its chain, is the left operand's too, since nothing between
// the two lookups changes memory and both look at the same chain the
// same way. Found any other way, the two are looked up as Assign does.
bool AssignsToItsFirstOperand(const CompiledStep& target, const CompiledExpression& e) {
  const CompiledStep& left = e.steps[0];
  return e.shape == CompiledShape::Pair && target.op == CompiledOp::Scalar && target.short_tail == 1 &&
         left.op == CompiledOp::Scalar && left.short_tail == 1 && left.head == target.head;
}

template <CompiledOp kRight, int kCode>
[[gnu::noinline]] bool AssignToItsFirstOperand(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  const uint16_t place = PlaceInLine<CompiledOp::Scalar>(in.ws.base(), target);
  if (place == 0) return AssignWith<PairValue<CompiledOp::Scalar, kRight, kCode>>(in, target, e);
  NumericValue v;
  if (!WithinLimits(in, e) || !CombinePair<kRight, kCode>(in, e.steps[1], LoadPlace(in.ws, place, type::kReal), v)) {
    return false;
  }
  in.number = v;
  in.position = e.end;
  Store(in, VariableRef{place, type::kReal}, v);
  return true;
}

// "X = X + constant" and "X = X - constant" in integers, in place.
template <int kCode>
bool AssignIntegerToItsFirstOperand(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  const uint16_t place = PlaceInLine<CompiledOp::Scalar>(in.ws.base(), target);
  int32_t result;
  if (!WithinLimits(in, e) || !IntegerPair<CompiledOp::Scalar, kCode>(in, e, place, result)) {
    return AssignToItsFirstOperand<CompiledOp::CombineConstant, kCode>(in, target, e);
  }
  in.number = NumericValue::Integer(result);
  in.position = e.end;
  StoreNumber5(in.ws.At(place), in.number);  // what StoreNumber writes into a real's place
  return true;
}

CompiledAssigner SelfAssigner(const CompiledStep& right) {
  switch (right.op) {
    case CompiledOp::CombineConstant:
      switch (right.code) {
        case op::kAdd: return AssignIntegerToItsFirstOperand<op::kAdd>;
        case op::kSubtract: return AssignIntegerToItsFirstOperand<op::kSubtract>;
        default: return AssignToItsFirstOperand<CompiledOp::CombineConstant, kAnyOperator>;
      }
    case CompiledOp::CombineResident: return AssignToItsFirstOperand<CompiledOp::CombineResident, kAnyOperator>;
    case CompiledOp::CombineStringLength:
      return AssignToItsFirstOperand<CompiledOp::CombineStringLength, kAnyOperator>;
    default: return AssignToItsFirstOperand<CompiledOp::CombineScalar, kAnyOperator>;
  }
}

struct Runners {
  CompiledRunner run;
  CompiledAssigner assign;
};

template <ValueOf kValue>
constexpr Runners RunnersOf() {
  return {Run<kValue>, AssignWith<kValue>};
}

// "variable op constant" with the operators of loops and their tests
// fixed in the runner.
template <CompiledOp kLeft, int kCode>
constexpr Runners ConstantPairRunnersOf() {
  return {RunIntegerPair<kLeft, kCode>, AssignWith<PairValue<kLeft, CompiledOp::CombineConstant, kCode>>};
}

template <CompiledOp kLeft>
Runners ConstantPairRunners(uint8_t code) {
  switch (code) {
    case op::kAdd: return ConstantPairRunnersOf<kLeft, op::kAdd>();
    case op::kSubtract: return ConstantPairRunnersOf<kLeft, op::kSubtract>();
    case op::kLess: return ConstantPairRunnersOf<kLeft, op::kLess>();
    case op::kGreater: return ConstantPairRunnersOf<kLeft, op::kGreater>();
    case op::kEqual: return ConstantPairRunnersOf<kLeft, op::kEqual>();
    case op::kNotEqual: return ConstantPairRunnersOf<kLeft, op::kNotEqual>();
    case op::kLessEqual: return ConstantPairRunnersOf<kLeft, op::kLessEqual>();
    case op::kGreaterEqual: return ConstantPairRunnersOf<kLeft, op::kGreaterEqual>();
    default: return RunnersOf<PairValue<kLeft, CompiledOp::CombineConstant, kAnyOperator>>();
  }
}

template <CompiledOp kLeft>
Runners PairRunners(const CompiledStep& right) {
  switch (right.op) {
    case CompiledOp::CombineConstant:
      if constexpr (kLeft == CompiledOp::Scalar || kLeft == CompiledOp::Resident) return ConstantPairRunners<kLeft>(right.code);
      return RunnersOf<PairValue<kLeft, CompiledOp::CombineConstant, kAnyOperator>>();
    case CompiledOp::CombineResident: return RunnersOf<PairValue<kLeft, CompiledOp::CombineResident, kAnyOperator>>();
    case CompiledOp::CombineStringLength:
      return RunnersOf<PairValue<kLeft, CompiledOp::CombineStringLength, kAnyOperator>>();
    default: return RunnersOf<PairValue<kLeft, CompiledOp::CombineScalar, kAnyOperator>>();
  }
}

Runners RunnersFor(const CompiledExpression& e) {
  const CompiledOp first = e.steps[0].op;
  switch (e.shape) {
    case CompiledShape::Single:
      if (first == CompiledOp::Constant) return RunnersOf<SingleValue<CompiledOp::Constant>>();
      if (first == CompiledOp::Resident) return RunnersOf<SingleValue<CompiledOp::Resident>>();
      if (first == CompiledOp::StringLength) return RunnersOf<SingleValue<CompiledOp::StringLength>>();
      return RunnersOf<SingleValue<CompiledOp::Scalar>>();
    case CompiledShape::Pair:
      if (first == CompiledOp::Constant) return PairRunners<CompiledOp::Constant>(e.steps[1]);
      if (first == CompiledOp::Resident) return PairRunners<CompiledOp::Resident>(e.steps[1]);
      if (first == CompiledOp::StringLength) return PairRunners<CompiledOp::StringLength>(e.steps[1]);
      return PairRunners<CompiledOp::Scalar>(e.steps[1]);
    default:
      break;
  }
  const int subscript = ShortElementSubscript(e, CompiledOp::ArrayElement);
  const int rest = e.step_count - (subscript + 3);
  if (subscript != 0 && rest == 0) {
    return subscript == 1 ? RunnersOf<ShortElementValue<1, false>>() : RunnersOf<ShortElementValue<2, false>>();
  }
  if (subscript != 0 && rest == 1 && IsCombineStep(e.steps[subscript + 3].op)) {
    if (subscript == 2) return RunnersOf<ShortElementValue<2, true>>();
    Runners r = RunnersOf<ShortElementValue<1, true>>();
    if (e.steps[4].op == CompiledOp::CombineConstant) r.run = ElementWithConstantRunner(e.steps[4].code);
    return r;
  }
  return RunnersOf<GeneralValue>();
}

}  // namespace

void MakeRunners(CompiledExpression& e, const CompiledStep* target) {
  e.room = uint16_t(kPendingNumberSize * e.most_pending + kStackRoomMargin);
  e.deepest_start = kMaxFactorDepth - e.most_nesting;
  // Expressions are never run from an assignment's entry: only the assigner counts.
  const bool element_target = target != nullptr && target->op == CompiledOp::ArrayPlace;
  Runners r = element_target ? Runners{RunnersOf<GeneralValue>().run, ElementAssigner(e)} : RunnersFor(e);
  if (target != nullptr && AssignsToItsFirstOperand(*target, e)) r.assign = SelfAssigner(e.steps[1]);
  e.run = r.run;
  e.assign = r.assign;
}

}  // namespace lum
