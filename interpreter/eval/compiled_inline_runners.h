#pragma once
// Runners for the commonest shapes that carry out their commonest case in
// line, most of them without a frame, and hand every other case to the
// general runner of the shape (compiled_runner_parts.h) by a jump.
#include <bit>

#include "interpreter/eval/compiled_runner_parts.h"

namespace lum::compiled_runs {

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

// The place of the lone letter of step `s` found in the first record of
// its chain (see NamePlace), 0 when it is found another way: for a step
// known to be a lone letter's, as the runners of "X = X op y" know theirs.
[[gnu::always_inline]] inline uint16_t LoneLetterPlace(const uint8_t* base, const CompiledStep& s) {
  uint16_t record;
  std::memcpy(&record, base + s.head, 2);
  if (record == 0 || base[uint16_t(record + 2)] != 0) return 0;
  return uint16_t(record + 3);
}

// A lone letter's first record, read as one word where the word lies
// inside the segment: the link, the empty tail's zero, the four value bytes
// and the exponent byte (0 while the value is an integer), low byte first.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t kTailZeroByte = uint64_t(0xFF) << 16;
constexpr uint64_t kExponentByte = uint64_t(0xFF) << 56;

// The first record of the chain of step `s`, a lone letter's, with its word
// in `word`; 0 when there is none or its word would reach past the
// segment's end (such a record is left to the lookups that wrap).
[[gnu::always_inline]] inline uint16_t LoneLetterRecord(const uint8_t* base, const CompiledStep& s, uint64_t& word) {
  uint16_t record;
  std::memcpy(&record, base + s.head, 2);
  if (uint16_t(record - 1) >= 0xFFF8) return 0;
  std::memcpy(&word, base + record, 8);
  return record;
}

// The integer held by the lone letter of step `s` found in the first record
// of its chain: false when it is found another way or holds a real.
[[gnu::always_inline]] inline bool LoneLetterInteger(const uint8_t* base, const CompiledStep& s, int32_t& v) {
  uint64_t word;
  const uint16_t record = LoneLetterRecord(base, s, word);
  if (record == 0 || (word & (kTailZeroByte | kExponentByte)) != 0) return false;
  std::memcpy(&v, base + record + 3, 4);  // the value bytes again: GCC moves them better so
  return true;
}

// The value of an operand step of kind kKind (Constant, Resident or
// Scalar) that is an integer found in line: for a Scalar step, a lone
// letter found in the first record of its chain.
template <CompiledOp kKind>
[[gnu::always_inline]] inline bool IntegerInLine(const uint8_t* base, const CompiledStep& s, int32_t& v) {
  if constexpr (kKind == CompiledOp::Constant) {
    v = s.value.integer();
    return s.value.exponent == 0;
  } else if constexpr (kKind == CompiledOp::Resident) {
    if (s.address > 0xFFFB) return false;
    std::memcpy(&v, base + s.address, 4);
    return true;
  } else {
    return s.short_tail == 1 && LoneLetterInteger(base, s, v);
  }
}

// The same for a step whose shape the runner's choice fixed: a Scalar
// step's, a lone letter's (short_tail 1).
template <CompiledOp kKind>
[[gnu::always_inline]] inline bool IntegerOfKnownShapeInLine(const uint8_t* base, const CompiledStep& s, int32_t& v) {
  if constexpr (kKind == CompiledOp::Scalar) {
    return LoneLetterInteger(base, s, v);
  } else {
    return IntegerInLine<kKind>(base, s, v);
  }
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

// "x op constant", both integers, for the operators of IntegerInPlace: x
// parked as the full runner parks it, which does every other case. Chosen
// only where the compiled text fixes what is tested here no more: the
// constant an integer and a Scalar x a lone letter (compiled_runner_choice.cpp).
template <CompiledOp kLeft, int kCode>
bool RunIntegerPair(Interpreter& in, const CompiledExpression& e) {
  const NumericValue constant = e.steps[1].value;
  int32_t x, result;
  if (!WithinLimits(in, e) || !IntegerOfKnownShapeInLine<kLeft>(in.ws.base(), e.steps[0], x) ||
      !IntegerInPlace<kCode>(x, constant.integer(), result)) {
    return RunOutOfLine<PairValue<kLeft, CompiledOp::CombineConstant, kCode>>(in, e);
  }
  Park(in.ws, in.stack_top, 0, NumericValue::Integer(x), uint8_t(kCode));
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
// chain (a short tail); 0 when it is another case. What ShortTailPlace and
// the dimension count's check find, from one word of the record (where it
// lies inside the segment): the stored tail, its zero and the dimension
// count, against the name's tail in the text ("(" or "%(", "$(").
// kShortTail: the step's short_tail (2 or 3) where the runner's choice
// fixed it, else 0 (taken from the step).
template <int kShortTail = 0>
[[gnu::always_inline]] inline uint16_t ArrayInLine(const uint8_t* base, const CompiledStep& s) {
  const int short_tail = kShortTail != 0 ? kShortTail : s.short_tail;
  uint16_t record;
  std::memcpy(&record, base + s.head, 2);
  if (short_tail < 2 || uint16_t(record - 1) >= 0xFFFA) return 0;
  uint32_t stored, name;
  std::memcpy(&stored, base + record + 2, 4);
  std::memcpy(&name, base + s.address + 1, 4);  // compiled text ends well below the segment's end
  const bool one_byte = short_tail == 2;
  const uint32_t expected = one_byte ? (name & 0xFF) | 1u << 16 : (name & 0xFFFF) | 1u << 24;
  const uint32_t compared = one_byte ? 0xFFFFFF : 0xFFFFFFFF;
  if (((stored ^ expected) & compared) != 0) return 0;
  return uint16_t(record + 2 + short_tail);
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

// The integer operators of subscripts (I MOD 100, I DIV 2, I*3, I+1, K<J)
// in place, as the integer routines give them: false for a case that has
// to go through a routine (an overflow into a real, a zero divisor, which
// the routine reports, any other operator), and so has no call here.
// kCode: the operator when the runner is made for it (for MOD and DIV only
// with a divisor other than zero), else kAnyOperator (taken from `code`).
template <int kCode = kAnyOperator>
[[gnu::always_inline]] inline bool SubscriptOperatorInPlace(uint8_t code, int32_t x, int32_t y, int32_t& r) {
  const uint32_t quotient_sign = (uint32_t(x) ^ uint32_t(y)) & kSignBit;
  if constexpr (kCode != kAnyOperator) code = uint8_t(kCode);
  switch (code & 15) {
    case op::kMod:
    case op::kDiv: {
      if (kCode == kAnyOperator && y == 0) return false;
      const uint32_t a = real::IntegerMagnitude(x), b = real::IntegerMagnitude(y);
      const uint32_t m = (code & 15) == op::kMod ? a % b : a / b;
      const bool negative = (code & 15) == op::kMod ? x < 0 : quotient_sign != 0;
      r = int32_t(negative ? 0u - m : m);
      return true;
    }
    case op::kMultiply: {
      // The product stays an integer while its magnitude is below 2^31.
      const uint64_t product = uint64_t(real::IntegerMagnitude(x)) * real::IntegerMagnitude(y);
      if (product >= real::kImpliedBit) return false;
      r = int32_t(quotient_sign != 0 ? 0u - uint32_t(product) : uint32_t(product));
      return true;
    }
    case op::kAdd: return IntegerInPlace<op::kAdd>(x, y, r);
    case op::kSubtract: return IntegerInPlace<op::kSubtract>(x, y, r);
    case op::kLess: return IntegerInPlace<op::kLess>(x, y, r);
    case op::kGreater: return IntegerInPlace<op::kGreater>(x, y, r);
    case op::kEqual: return IntegerInPlace<op::kEqual>(x, y, r);
    case op::kNotEqual: return IntegerInPlace<op::kNotEqual>(x, y, r);
    case op::kLessEqual: return IntegerInPlace<op::kLessEqual>(x, y, r);
    case op::kGreaterEqual: return IntegerInPlace<op::kGreaterEqual>(x, y, r);
    default: return false;
  }
}

// A subscript of one integer operand in line, or of one in line combined
// with an integer constant by an operator done in place (parked as the
// full runner parks it; any other case goes to that runner, which parks
// the same bytes and raises any error the operator raises). kCode: the
// operator of a two-step subscript, whose runner is chosen only for an
// integer constant (compiled_runner_choice.cpp).
template <int kSubscript, CompiledOp kKind, int kCode>
[[gnu::always_inline]] inline bool SubscriptInLine(Interpreter& in, const CompiledExpression& e, int32_t& subscript) {
  if (!IntegerOfKnownShapeInLine<kKind>(in.ws.base(), e.steps[1], subscript)) return false;
  if constexpr (kSubscript == 2) {
    const CompiledStep& right = e.steps[2];
    Park(in.ws, in.stack_top, 0, NumericValue::Integer(subscript), right.code);
    return SubscriptOperatorInPlace<kCode>(right.code, subscript, right.value.integer(), subscript);
  }
  return true;
}

// kSubscriptKind and kValueKind: the kinds of the subscript's first step
// and of the value's step; kSubscriptCode: the operator of a two-step
// subscript; kType: the element's type, so that its size and store are
// fixed; kShortTail: the array step's short_tail (2 or 3). All are fixed
// by the text the entry keeps, and chosen when it is compiled (a Scalar
// step only for a lone letter).
template <int kSubscript, CompiledOp kSubscriptKind, int kSubscriptCode, CompiledOp kValueKind, uint8_t kType,
          int kShortTail>
bool AssignOperandToElement(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  const uint8_t* base = in.ws.base();
  int32_t subscript, value;
  uint16_t place;
  const uint16_t header = ArrayInLine<kShortTail>(base, e.steps[0]);
  if (!WithinLimits(in, e) || header == 0 || !SubscriptInLine<kSubscript, kSubscriptKind, kSubscriptCode>(in, e, subscript) ||
      !IntegerOfKnownShapeInLine<kValueKind>(base, e.steps[kSubscript + 3], value) ||
      (place = ElementInLine(base, header, subscript, kType)) == 0) {
    return AssignOutOfLine<AssignToShortElement<kSubscript, 1>>(in, target, e);
  }
  in.number = NumericValue::Integer(value);
  in.position = e.end;
  // What StoreNumber writes for an integer into either kind of place; an
  // element's address comes from its header, which a program may change.
  in.funnel.Wrote(place, ElementSize(kType));
  if constexpr (kType == type::kReal) {
    StoreNumber5(in.ws.At(place), in.number);
  } else {
    StoreInteger4(in.ws.At(place), value);
  }
  return true;
}

// "element op constant" in integers, for the operators of IntegerInPlace;
// kSubscriptKind: the kind of the subscript's step, kType the element's
// type and kShortTail the array step's short_tail (2 or 3). Chosen only for
// an integer constant and a Scalar subscript that is a lone letter: all of
// these are fixed by the text the entry keeps.
template <int kCode, CompiledOp kSubscriptKind, uint8_t kType, int kShortTail>
bool RunElementWithConstant(Interpreter& in, const CompiledExpression& e) {
  const uint8_t* base = in.ws.base();
  const CompiledStep& array = e.steps[0];
  const NumericValue constant = e.steps[4].value;
  int32_t subscript, element, result;
  uint16_t place;
  if (!WithinLimits(in, e) || !IntegerOfKnownShapeInLine<kSubscriptKind>(base, e.steps[1], subscript) ||
      (place = ElementInLine(base, ArrayInLine<kShortTail>(base, array), subscript, kType)) == 0 ||
      (kType == type::kReal && base[uint16_t(place + 4)] != 0)) {
    return RunOutOfLine<ShortElementValue<1, true>>(in, e);
  }
  std::memcpy(&element, base + place, 4);
  if (!IntegerInPlace<kCode>(element, constant.integer(), result)) return RunOutOfLine<ShortElementValue<1, true>>(in, e);
  Park(in.ws, in.stack_top, 0, NumericValue::Integer(element), uint8_t(kCode));
  in.number = NumericValue::Integer(result);
  in.position = e.end;
  return true;
}

// "X = X op y" for a lone letter X: the target's place, found in the first
// record of its chain, is the left operand's too, since nothing between
// the two lookups changes memory and both look at the same chain the
// same way. Found any other way, the two are looked up as Assign does.
// `place`: the target's, found in the first record of its chain.
template <CompiledOp kRight, int kCode>
[[gnu::always_inline]] inline bool AssignToItsFirstOperandAt(Interpreter& in, uint16_t place, const CompiledExpression& e) {
  NumericValue v;
  if (!WithinLimits(in, e) || !CombinePair<kRight, kCode>(in, e.steps[1], LoadPlace(in.ws, place, type::kReal), v)) {
    return false;
  }
  in.number = v;
  in.position = e.end;
  Store(in, VariableRef{place, type::kReal}, v);
  return true;
}

template <CompiledOp kRight, int kCode>
[[gnu::noinline]] bool AssignToItsFirstOperand(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  const uint16_t place = LoneLetterPlace(in.ws.base(), target);
  if (place == 0) return AssignWith<PairValue<CompiledOp::Scalar, kRight, kCode>>(in, target, e);
  return AssignToItsFirstOperandAt<kRight, kCode>(in, place, e);
}

// The same with the place already found, for a runner that hands it on.
template <CompiledOp kRight, int kCode>
[[gnu::noinline]] bool AssignToItsFirstOperandOutOfLine(Interpreter& in, uint16_t place, const CompiledExpression& e) {
  return AssignToItsFirstOperandAt<kRight, kCode>(in, place, e);
}

// The end of "X = X op ..." settled in integers: X parked as the full runner
// parks it, the result stored into X's real place as StoreNumber writes it.
template <int kCode>
[[gnu::always_inline]] inline bool FinishIntegerInPlace(Interpreter& in, uint16_t place, int32_t x, int32_t result,
                                                        const CompiledExpression& e) {
  Park(in.ws, in.stack_top, 0, NumericValue::Integer(x), uint8_t(kCode));
  in.number = NumericValue::Integer(result);
  in.position = e.end;
  StoreNumber5(in.ws.At(place), in.number);
  return true;
}

// "X = X + constant" and "X = X - constant" in integers, in place. Any
// other case (X a real, a real constant, an overflow) goes to the full
// runner with nothing written, the place handed on (it would find the
// same); this one parks X as the full runner parks it.
template <int kCode>
bool AssignIntegerToItsFirstOperand(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  uint64_t word;
  const uint16_t record = LoneLetterRecord(in.ws.base(), target, word);
  if (!WithinLimits(in, e) || record == 0 || (word & kTailZeroByte) != 0) {
    return AssignToItsFirstOperand<CompiledOp::CombineConstant, kCode>(in, target, e);
  }
  const uint16_t place = uint16_t(record + 3);
  const NumericValue constant = e.steps[1].value;
  int32_t x, result;
  std::memcpy(&x, in.ws.base() + place, 4);
  if ((word & kExponentByte) != 0 || constant.exponent != 0 || !IntegerInPlace<kCode>(x, constant.integer(), result)) {
    return AssignToItsFirstOperandOutOfLine<CompiledOp::CombineConstant, kCode>(in, place, e);
  }
  return FinishIntegerInPlace<kCode>(in, place, x, result, e);
}

// "X = X + Y" and "X = X - Y" for lone letters that hold integers, in
// place: everything is read first, so a case that is not that one (a
// real, an overflow, a name found another way) goes to the full runner
// with nothing written (the target's place handed on when it was found in
// line: the full runner would find the same); this one parks X as the
// full runner parks it.
template <int kCode>
bool AssignIntegerVariableToItsFirstOperand(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  const uint8_t* base = in.ws.base();
  uint64_t word;
  const uint16_t record = LoneLetterRecord(base, target, word);
  if (record == 0 || (word & kTailZeroByte) != 0) {
    return AssignToItsFirstOperand<CompiledOp::CombineScalar, kCode>(in, target, e);
  }
  const uint16_t place = uint16_t(record + 3);
  int32_t x, y, result;
  std::memcpy(&x, base + place, 4);
  // The target's kind first: a real there (real_arith's S=S+A) leaves soonest.
  if ((word & kExponentByte) != 0 || !WithinLimits(in, e) || !IntegerInLine<CompiledOp::Scalar>(base, e.steps[1], y) ||
      !IntegerInPlace<kCode>(x, y, result)) {
    return AssignToItsFirstOperandOutOfLine<CompiledOp::CombineScalar, kCode>(in, place, e);
  }
  return FinishIntegerInPlace<kCode>(in, place, x, result, e);
}

}  // namespace lum::compiled_runs
