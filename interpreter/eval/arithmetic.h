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

// a op b for any two numbers, one routine for each operator code, each with
// the bits and errors ApplyOperator gives. Those for + - * / and the
// relations work on reals in place, taken apart once; the others go through
// the two tables above. The compiled code calls the routine its operator
// names wherever two integers do not settle it; ApplyOperator calls them for
// a real operand.
extern const OperatorRoutine kOperatorRoutines[16];

// Sums, differences and comparisons of two integers are the commonest
// operations of all; they are done here, in place wherever an operator is
// applied, and only an overflow or another operator goes through the tables
// (with the same results). Reals go to kOperatorRoutines.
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
  return kOperatorRoutines[code](a, b);
}

// The real routines by name (RealAdd, RealSubtract, RealMultiply and
// RealDivide in real_routines.h) take reals or the integer zero.
// Orders two reals (or integer zeros): -1, 0 or 1.
int RealCompare(NumericValue a, NumericValue b);

// a ^ b for two reals (or integer zeros), as the real table has it:
// repeated multiplication for a whole b below 2^31, PowerByLogarithm for
// any other; defined with the operator tables.
NumericValue RealPower(NumericValue a, NumericValue b);

// EXP(b * LN(a)) for the fractional or huge powers; defined with the maths.
NumericValue PowerByLogarithm(NumericValue a, NumericValue b);

}  // namespace lum

