// The two operator tables behind ApplyOperator, indexed by operator code.
// The integer routines stay in 32 bits until a result no longer fits and
// then continue in the real routines.
#include <bit>

#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/real_parts.h"

namespace lum {
namespace {

using real::IntegerMagnitude;
using real::kImpliedBit;
using real::Pack;

// True is -1, all bits set, so the bitwise AND, OR and EOR also serve as logical operators on the
// results of comparisons.
NumericValue Boolean(bool b) { return NumericValue::Integer(b ? -1 : 0); }

// ---- integer routines --------------------------------------------------

NumericValue IntAnd(NumericValue a, NumericValue b) { return {a.mantissa & b.mantissa, 0}; }
NumericValue IntEor(NumericValue a, NumericValue b) { return {a.mantissa ^ b.mantissa, 0}; }
NumericValue IntOr(NumericValue a, NumericValue b) { return {a.mantissa | b.mantissa, 0}; }

// A zero divisor raises "Division by zero", as "/" does, rather than giving
// the all-ones quotient an unchecked long division would.
NumericValue IntDiv(NumericValue a, NumericValue b) {
  if (b.mantissa == 0) RaiseErrorNumber(err::kDivisionByZero);
  // Dividing magnitudes and restoring the sign afterwards truncates towards zero: -7 DIV 2 takes 7
  // / 2 = 3, the signs differ, so the result is -3.
  uint32_t q = IntegerMagnitude(a.integer()) / IntegerMagnitude(b.integer());
  return {((a.mantissa ^ b.mantissa) & kSignBit) ? 0u - q : q, 0};
}

NumericValue IntMod(NumericValue a, NumericValue b) {
  if (b.mantissa == 0) RaiseErrorNumber(err::kDivisionByZero);
  uint32_t r = IntegerMagnitude(a.integer()) % IntegerMagnitude(b.integer());
  // The remainder takes the sign of the dividend alone: -7 MOD 2 is -1, while 7 MOD -2 is 1.
  return {a.is_negative() ? 0u - r : r, 0};
}

NumericValue IntLessEqual(NumericValue a, NumericValue b) { return Boolean(a.integer() <= b.integer()); }
NumericValue IntNotEqual(NumericValue a, NumericValue b) { return Boolean(a.integer() != b.integer()); }
NumericValue IntGreaterEqual(NumericValue a, NumericValue b) { return Boolean(a.integer() >= b.integer()); }
NumericValue IntLess(NumericValue a, NumericValue b) { return Boolean(a.integer() < b.integer()); }
NumericValue IntEqual(NumericValue a, NumericValue b) { return Boolean(a.integer() == b.integer()); }
NumericValue IntGreater(NumericValue a, NumericValue b) { return Boolean(a.integer() > b.integer()); }

// The product's top 32 bits, truncated, when it does not fit an integer.
NumericValue IntMultiply(NumericValue a, NumericValue b) {
  uint32_t sign = (a.mantissa ^ b.mantissa) & kSignBit;
  uint64_t product = uint64_t(IntegerMagnitude(a.integer())) * IntegerMagnitude(b.integer());
  // Below 2^31 the magnitude fits an integer with either sign. A magnitude of exactly 2^31 becomes
  // a real even when the result is negative.
  if (product < kImpliedBit) {
    uint32_t m = uint32_t(product);
    return {sign ? 0u - m : m, 0};
  }
  // The product is at least 2^31 here, so it has a top bit to bring up to bit 63. An unshifted top
  // bit would stand for 2^63, exponent byte 128 + 63 = 0xBF, and each place moved takes one off:
  // 65536 * 65536 = 2^32 shifts by 31 and gets exponent 160.
  int shift = std::countl_zero(product);
  return Pack(uint32_t((product << shift) >> 32), 0xBF - shift, sign);
}

NumericValue IntAdd(NumericValue a, NumericValue b) {
  int32_t sum;
  // The wrapped sum is discarded on overflow and the addition redone from the untouched operands,
  // so 2147483647 + 1 becomes a real.
  if (!__builtin_add_overflow(a.integer(), b.integer(), &sum)) return NumericValue::Integer(sum);
  return RealAdd(IntegerToReal(a), IntegerToReal(b));
}

NumericValue IntSubtract(NumericValue a, NumericValue b) {
  int32_t difference;
  if (!__builtin_sub_overflow(a.integer(), b.integer(), &difference)) return NumericValue::Integer(difference);
  return RealSubtract(IntegerToReal(a), IntegerToReal(b));
}

// Both operands become reals even when the division is exact; DIV is the operator that stays in
// integers.
NumericValue IntDivide(NumericValue a, NumericValue b) { return RealDivide(IntegerToReal(a), IntegerToReal(b)); }

// Binary exponentiation from the top bit of n, every step an ordinary
// multiplication so that integers overflow into reals as they go.
NumericValue PowerLoop(NumericValue base, uint32_t n, bool negative_exponent) {
  // Anything to the power 0 is 1, including 0 ^ 0. The loop relies on n having a top bit, and
  // without this return it would give back base.
  if (n == 0) return NumericValue::Integer(1);
  // The reciprocal is taken once, before the loop, so 2 ^ -3 multiplies up 0.5 rather than
  // inverting 8.
  if (negative_exponent) base = ApplyOperator(op::kDivide, NumericValue::Integer(1), base);
  NumericValue result = base;
  // The top bit is already accounted for by result = base, so the loop starts one below it. Each
  // bit squares, and a set bit also multiplies by base: n = 13 (1101) goes a, a^2, a^3, a^6, a^12,
  // a^13.
  for (int bit = 30 - std::countl_zero(n); bit >= 0; --bit) {
    result = ApplyOperator(op::kMultiply, result, result);
    if ((n >> bit) & 1) result = ApplyOperator(op::kMultiply, result, base);
  }
  return result;
}

NumericValue IntPower(NumericValue a, NumericValue b) {
  return PowerLoop(a, IntegerMagnitude(b.integer()), b.integer() < 0);
}

// ---- real routines ------------------------------------------------------

NumericValue RealAnd(NumericValue a, NumericValue b) {
  return NumericValue::Integer(RealToInteger(a) & RealToInteger(b));
}
NumericValue RealEor(NumericValue a, NumericValue b) {
  return NumericValue::Integer(RealToInteger(a) ^ RealToInteger(b));
}
NumericValue RealOr(NumericValue a, NumericValue b) {
  return NumericValue::Integer(RealToInteger(a) | RealToInteger(b));
}
NumericValue RealDiv(NumericValue a, NumericValue b) {
  // The zero check in IntDiv sees the converted divisor, so a nonzero real that converts to 0
  // raises the error too. RealMod works the same way.
  return IntDiv(NumericValue::Integer(RealToInteger(a)), NumericValue::Integer(RealToInteger(b)));
}
NumericValue RealMod(NumericValue a, NumericValue b) {
  return IntMod(NumericValue::Integer(RealToInteger(a)), NumericValue::Integer(RealToInteger(b)));
}

NumericValue RealLessEqual(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) <= 0); }
NumericValue RealNotEqual(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) != 0); }
NumericValue RealGreaterEqual(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) >= 0); }
NumericValue RealLess(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) < 0); }
NumericValue RealEqual(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) == 0); }
NumericValue RealGreater(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) > 0); }

// Expects a nonzero real, since an integer's exponent 0 would be answered as true. The early
// returns also keep the shift within 1 to 31. For 1.5 (exponent 128) one bit lies above the point,
// and shifting it out leaves the half.
bool HasFraction(NumericValue v) {
  int integer_bits = int(v.exponent) - 127;  // bits of the magnitude above the point
  if (integer_bits >= 32) return false;
  if (integer_bits <= 0) return true;
  return ((v.mantissa | kImpliedBit) << integer_bits) != 0;
}


}  // namespace

NumericValue RealPower(NumericValue a, NumericValue b) {
  if (b.is_zero()) return NumericValue::Integer(1);
  // From exponent 159 the magnitude is 2^31 or more, and beyond it the shift below would go
  // negative.
  if (b.exponent >= 159 || HasFraction(b)) return PowerByLogarithm(a, b);
  // The implied bit overwrites the sign bit, leaving the magnitude: 3.0 is 0xC0000000 with
  // exponent 129, and shifting right by 30 gives 3.
  uint32_t n = (b.mantissa | kImpliedBit) >> (159 - b.exponent);
  return PowerLoop(a, n, b.is_negative());
}

// Both tables follow the operator codes 0-15.
const OperatorRoutine kIntegerRoutines[16] = {
    IntAnd,        IntDiv,     IntEor,      IntMod,     IntOr,  // AND DIV EOR MOD OR
    IntLessEqual,  IntNotEqual, IntGreaterEqual, IntLess, IntEqual,  // <= <> >= < =
    IntMultiply,   IntAdd,     IntGreater,  IntSubtract, IntPower, IntDivide,  // * + > - ^ /
};

// Position is the operator code, so entries must not move. OperatorCode keeps the low four bits of
// the character, putting * (0x2A) at 10 and ^ (0x5E) at 14; relations take 5 to 9 and 12.
const OperatorRoutine kRealRoutines[16] = {
    RealAnd,       RealDiv,      RealEor,          RealMod,  RealOr,     // AND DIV EOR MOD OR
    RealLessEqual, RealNotEqual, RealGreaterEqual, RealLess, RealEqual,  // <= <> >= < =
    RealMultiply,  RealAdd,      RealGreater,      RealSubtract, RealPower, RealDivide,  // * + > - ^ /
};

}  // namespace lum
