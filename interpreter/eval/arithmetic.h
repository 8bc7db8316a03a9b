#pragma once
// The one arithmetic package: every numeric operator goes through
// ApplyOperator, which picks the integer routine when both operands are
// integers and the real routine (after converting both) otherwise. Results
// stay integers while they fit; errors are raised, never returned.
#include <cstdint>

#include "interpreter/eval/numeric_value.h"
#include "interpreter/eval/power_of_ten.h"
#include "interpreter/eval/real_routines.h"  // IntegerToReal, Negate and the real routines

namespace lum {

// Operator codes: the low four bits of the operator's token or character.
namespace op {
constexpr uint8_t kAnd = 0;           // token 0x80
constexpr uint8_t kDiv = 1;           // token 0x81
constexpr uint8_t kEor = 2;           // token 0x82
constexpr uint8_t kMod = 3;           // token 0x83
constexpr uint8_t kOr = 4;            // token 0x84
constexpr uint8_t kLessEqual = 5;
constexpr uint8_t kNotEqual = 6;
constexpr uint8_t kGreaterEqual = 7;
constexpr uint8_t kLess = 8;
constexpr uint8_t kEqual = 9;
constexpr uint8_t kMultiply = 10;     // '*' = 0x2A
constexpr uint8_t kAdd = 11;          // '+' = 0x2B
constexpr uint8_t kGreater = 12;
constexpr uint8_t kSubtract = 13;     // '-' = 0x2D
constexpr uint8_t kPower = 14;        // '^' = 0x5E
constexpr uint8_t kDivide = 15;       // '/' = 0x2F
}  // namespace op

using OperatorRoutine = NumericValue (*)(NumericValue a, NumericValue b);

// Indexed by operator code. The real table expects both operands real.
extern const OperatorRoutine kIntegerRoutines[16];
extern const OperatorRoutine kRealRoutines[16];

int32_t RealToInteger(NumericValue v);  // truncates; "Too big" at 2^31

// The real form of a number taken apart in one step: what Open gives for
// IntegerToReal of it, without packing the real between the two.
[[gnu::always_inline]] constexpr real::Unpacked OpenAsReal(NumericValue v) {
  if (v.exponent != 0) return real::Unpack(v);
  if (v.mantissa == 0) return {0, 0, 0};
  const uint32_t magnitude = real::IntegerMagnitude(v.integer());
  const int shift = std::countl_zero(magnitude);
  return {magnitude << shift, 159 - shift, v.mantissa & kSignBit};
}

// x op y for the four real operators the routines do in place on reals
// taken apart (r: magnitude 0 for zero), as RealAdd, RealSubtract,
// RealMultiply and RealDivide do on them packed; false for another.
[[gnu::always_inline]] inline bool RealOperationInPlace(uint8_t code, real::Unpacked x, real::Unpacked y,
                                                        real::Unpacked& r) {
  switch (code & 15) {
    case op::kSubtract:
      y.sign ^= kSignBit;  // a zero's sign plays no part in a sum
      [[fallthrough]];
    case op::kAdd: r = real::Sum(x, y); return true;
    case op::kMultiply: r = real::Product(x, y); return true;
    case op::kDivide:
      if (y.magnitude == 0) RaiseErrorNumber(err::kDivisionByZero);
      r = x.magnitude == 0 ? real::Unpacked{0, 0, 0} : real::Quotient(x, y);
      return true;
    default: return false;
  }
}

// ApplyOperator for two operands not both integers: the four commonest
// operators in place on the operands taken apart, the others by the real
// table. Out of line, so that the integer operators stay small where
// ApplyOperator is written in place.
NumericValue RealOperator(uint8_t code, NumericValue a, NumericValue b);

// Sums, differences and comparisons of two integers are the commonest
// operations of all; they are done here, in place wherever an operator is
// applied, and only an overflow or another operator goes through the tables
// (with the same results). Reals go to RealOperator.
[[gnu::always_inline]] inline NumericValue ApplyOperator(uint8_t code, NumericValue a, NumericValue b) {
  code &= 15;
  if ((a.exponent | b.exponent) == 0) {
    const int32_t x = a.integer(), y = b.integer();
    int32_t r;
    switch (code) {
      case op::kAdd:
        if (!__builtin_add_overflow(x, y, &r)) return NumericValue::Integer(r);
        break;
      case op::kSubtract:
        if (!__builtin_sub_overflow(x, y, &r)) return NumericValue::Integer(r);
        break;
      case op::kLess: return NumericValue::Integer(x < y ? -1 : 0);
      case op::kGreater: return NumericValue::Integer(x > y ? -1 : 0);
      case op::kEqual: return NumericValue::Integer(x == y ? -1 : 0);
      case op::kNotEqual: return NumericValue::Integer(x != y ? -1 : 0);
      case op::kLessEqual: return NumericValue::Integer(x <= y ? -1 : 0);
      case op::kGreaterEqual: return NumericValue::Integer(x >= y ? -1 : 0);
      default: break;
    }
    return kIntegerRoutines[code](a, b);
  }
  return RealOperator(code, a, b);
}

// ApplyOperator with the real operators in place too: for the loops that
// run real expressions, where the call would cost more than the code.
[[gnu::always_inline]] inline NumericValue ApplyOperatorInPlace(uint8_t code, NumericValue a, NumericValue b) {
  if ((a.exponent | b.exponent) == 0) return ApplyOperator(code, a, b);
  real::Unpacked r;
  if (RealOperationInPlace(code, OpenAsReal(a), OpenAsReal(b), r)) return real::Close(r);
  return kRealRoutines[code & 15](IntegerToReal(a), IntegerToReal(b));
}

// The real routines by name (RealAdd, RealSubtract, RealMultiply and
// RealDivide in real_routines.h) take reals or the integer zero.
// Orders two reals (or integer zeros): -1, 0 or 1.
int RealCompare(NumericValue a, NumericValue b);

// EXP(b * LN(a)) for the fractional or huge powers; defined with the maths.
NumericValue PowerByLogarithm(NumericValue a, NumericValue b);

}  // namespace lum

