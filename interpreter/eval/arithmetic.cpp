// The integer and real routines behind ApplyOperator. Reals are worked on as
// a 32-bit magnitude with the implied bit restored, an exponent held in an
// int while it may leave 1..255, and a 16-bit guard word during addition.
#include "interpreter/eval/arithmetic.h"

#include <bit>
#include <utility>

#include "interpreter/core/errors.h"

namespace lum {
namespace {

// Carries out the language's operators on numbers held as a 32-bit mantissa and an exponent byte,
// where exponent 0 marks an integer and any other value a real. The two tables lead from an
// operator code to a routine. Integer routines fall back to the real ones when a result outgrows
// 32 bits, and the logical and whole-division operators on reals go the other way through
// RealToInteger. Real routines deal with zero first, then unpack, compute, round and pack. The
// real value is magnitude * 2^(exponent - 159), so 1 is 0x80000000 with exponent 128.
constexpr uint32_t kImpliedBit = 0x80000000u;

struct Unpacked {
  uint32_t magnitude;  // implied bit restored
  int exponent;
  uint32_t sign;  // kSignBit or 0
};

Unpacked Unpack(NumericValue v) {
  return {v.mantissa | kImpliedBit, v.exponent, v.mantissa & kSignBit};
}

// magnitude has bit 31 set. Underflow gives the integer zero, overflow "Too big".
NumericValue Pack(uint32_t magnitude, int exponent, uint32_t sign) {
  // The range is tested here, after rounding, because a rounding carry can still raise the
  // exponent by one.
  if (exponent < 1) return kZero;
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  // The implied bit is known to be set, so its place can hold the sign.
  return {(magnitude & ~kImpliedBit) | sign, uint8_t(exponent)};
}

// Round to nearest on a 16-bit guard: a tie sets bit 0.
void RoundOnGuard(uint32_t& magnitude, int& exponent, uint32_t guard) {
  if (guard > 0x8000) {
    // 0xFFFFFFFF wraps to 0 here, which stands for 2^32: half of that with the exponent one higher
    // is the same value.
    if (++magnitude == 0) {
      magnitude = kImpliedBit;
      ++exponent;
    }
  } else if (guard == 0x8000) {
    // An odd magnitude stays as it is and an even one rises by one, so a tie never carries.
    magnitude |= 1;
  }
}

// Subtracting in unsigned arithmetic gives 0x80000000 for -2^31, whose negation would overflow an
// int32_t.
uint32_t Magnitude(int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); }

// True has all bits set, so AND, OR and EOR on comparison results also work as logic.
NumericValue Boolean(bool b) { return NumericValue::Integer(b ? -1 : 0); }

// ---- integer routines --------------------------------------------------

NumericValue IntAnd(NumericValue a, NumericValue b) { return {a.mantissa & b.mantissa, 0}; }
NumericValue IntEor(NumericValue a, NumericValue b) { return {a.mantissa ^ b.mantissa, 0}; }
NumericValue IntOr(NumericValue a, NumericValue b) { return {a.mantissa | b.mantissa, 0}; }

// A zero divisor raises "Division by zero", as "/" does, rather than giving
// the all-ones quotient an unchecked long division would.
NumericValue IntDiv(NumericValue a, NumericValue b) {
  if (b.mantissa == 0) RaiseErrorNumber(err::kDivisionByZero);
  uint32_t q = Magnitude(a.integer()) / Magnitude(b.integer());
  // Dividing magnitudes and then setting the sign truncates toward zero: -7 DIV 2 is 3, then -3.
  return {((a.mantissa ^ b.mantissa) & kSignBit) ? 0u - q : q, 0};
}

NumericValue IntMod(NumericValue a, NumericValue b) {
  if (b.mantissa == 0) RaiseErrorNumber(err::kDivisionByZero);
  uint32_t r = Magnitude(a.integer()) % Magnitude(b.integer());
  // The remainder takes the dividend's sign alone: -7 MOD 3 is -1, and 7 MOD -3 is 1.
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
  uint64_t product = uint64_t(Magnitude(a.integer())) * Magnitude(b.integer());
  // The test is on the magnitude, so a product of exactly -2^31 also becomes a real.
  if (product < kImpliedBit) {
    uint32_t m = uint32_t(product);
    return {sign ? 0u - m : m, 0};
  }
  int shift = std::countl_zero(product);
  // For 65536 * 65536 the product 2^32 has 31 leading zeros, giving magnitude 0x80000000 and
  // exponent 191 - 31 = 160. The largest product, 2^62, gives 190, so Pack cannot overflow here.
  return Pack(uint32_t((product << shift) >> 32), 0xBF - shift, sign);
}

NumericValue IntAdd(NumericValue a, NumericValue b) {
  int32_t sum;
  // An overflowed sum is dropped and the addition redone from the operands: 2147483647 + 1 gives
  // the real 2^31.
  if (!__builtin_add_overflow(a.integer(), b.integer(), &sum)) return NumericValue::Integer(sum);
  return RealAdd(IntegerToReal(a), IntegerToReal(b));
}

NumericValue IntSubtract(NumericValue a, NumericValue b) {
  int32_t difference;
  if (!__builtin_sub_overflow(a.integer(), b.integer(), &difference)) return NumericValue::Integer(difference);
  return RealSubtract(IntegerToReal(a), IntegerToReal(b));
}

NumericValue IntDivide(NumericValue a, NumericValue b) { return RealDivide(IntegerToReal(a), IntegerToReal(b)); }

// Binary exponentiation from the top bit of n, every step an ordinary
// multiplication so that integers overflow into reals as they go.
NumericValue PowerLoop(NumericValue base, uint32_t n, bool negative_exponent) {
  // This must come first: with no top bit to start from, the loop would not run and the base
  // itself would be returned.
  if (n == 0) return NumericValue::Integer(1);
  // Inverting before the loop makes zero to a negative power raise "Division by zero".
  if (negative_exponent) base = ApplyOperator(op::kDivide, NumericValue::Integer(1), base);
  NumericValue result = base;
  // The top bit is already covered by result = base. For n = 5 (binary 101) the loop squares to
  // base^2, squares to base^4, then multiplies to base^5.
  for (int bit = 30 - std::countl_zero(n); bit >= 0; --bit) {
    result = ApplyOperator(op::kMultiply, result, result);
    if ((n >> bit) & 1) result = ApplyOperator(op::kMultiply, result, base);
  }
  return result;
}

NumericValue IntPower(NumericValue a, NumericValue b) {
  return PowerLoop(a, Magnitude(b.integer()), b.integer() < 0);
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
  // The divisor is truncated first, so dividing by 0.5 raises "Division by zero" in IntDiv.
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

bool HasFraction(NumericValue v) {
  int integer_bits = int(v.exponent) - 127;  // bits of the magnitude above the point
  if (integer_bits >= 32) return false;
  if (integer_bits <= 0) return true;
  // Shifting out the integer bits leaves the fraction. 2.5 is 0xA0000000 with exponent 129:
  // shifted by 2 it leaves 0x80000000, while 2 leaves 0. The tests above keep the shift within
  // 1..31.
  return ((v.mantissa | kImpliedBit) << integer_bits) != 0;
}

NumericValue RealPower(NumericValue a, NumericValue b) {
  // Zero has to leave before HasFraction, which would take its exponent 0 for a fraction.
  if (b.is_zero()) return NumericValue::Integer(1);
  if (b.exponent >= 159 || HasFraction(b)) return PowerByLogarithm(a, b);
  // A whole power below 2^31 has an exponent of 128..158, so the shift is 1..31: 3 is 0xC0000000
  // with exponent 129, and shifting by 30 gives 3.
  uint32_t n = (b.mantissa | kImpliedBit) >> (159 - b.exponent);
  return PowerLoop(a, n, b.is_negative());
}

}  // namespace

// The position is the operator code from namespace op, and all entries share one signature, so a
// misplaced one would compile and silently run another operator.
const OperatorRoutine kIntegerRoutines[16] = {
    IntAnd,  IntDiv,      IntEor,     IntMod,          IntOr,          IntLessEqual, IntNotEqual, IntGreaterEqual,
    IntLess, IntEqual,    IntMultiply, IntAdd,         IntGreater,     IntSubtract,  IntPower,    IntDivide,
};

const OperatorRoutine kRealRoutines[16] = {
    RealAnd,  RealDiv,   RealEor,      RealMod, RealOr,      RealLessEqual, RealNotEqual, RealGreaterEqual,
    RealLess, RealEqual, RealMultiply, RealAdd, RealGreater, RealSubtract,  RealPower,    RealDivide,
};

NumericValue IntegerToReal(NumericValue v) {
  // Zero has no set bit to normalise and stays an integer, which is why the real routines must
  // accept it.
  if (v.exponent != 0 || v.mantissa == 0) return v;
  uint32_t magnitude = Magnitude(v.integer());
  int shift = std::countl_zero(magnitude);
  // 5 has 29 leading zeros, so it becomes 0xA0000000 with exponent 130.
  return {((magnitude << shift) & ~kImpliedBit) | (v.mantissa & kSignBit), uint8_t(159 - shift)};
}

int32_t RealToInteger(NumericValue v) {
  if (v.exponent == 0) return v.integer();
  if (v.exponent >= 159) RaiseErrorNumber(err::kTooBig);
  int shift = 159 - v.exponent;
  // A shift of 32 or more means a value below 1, and C++ leaves such a shift of a 32-bit value
  // undefined.
  uint32_t magnitude = shift >= 32 ? 0 : (v.mantissa | kImpliedBit) >> shift;
  return int32_t(v.is_negative() ? 0u - magnitude : magnitude);
}

NumericValue Negate(NumericValue v) {
  // An integer is in two's complement but a real is sign and magnitude, so each needs its own way
  // of negating.
  if (v.exponent == 0) return {0u - v.mantissa, 0};
  return {v.mantissa ^ kSignBit, v.exponent};
}

NumericValue RealAdd(NumericValue a, NumericValue b) {
  // Zeros must not reach Unpack, which would give them an implied bit.
  if (b.is_zero()) return a;
  if (a.is_zero()) return b;
  Unpacked big = Unpack(a), aligned = Unpack(b);
  if (big.exponent < aligned.exponent) std::swap(big, aligned);
  // The aligned operand as a 48-bit value: mantissa above its guard word.
  int distance = big.exponent - aligned.exponent;
  // Bits shifted below the guard word are dropped. From a distance of 48 nothing is left, and the
  // test also keeps the shift below the 64-bit width.
  uint64_t small = distance >= 48 ? 0 : (uint64_t(aligned.magnitude) << 16) >> distance;
  uint64_t large = uint64_t(big.magnitude) << 16;
  int exponent = big.exponent;
  uint32_t sign;
  uint64_t extended;
  if (big.sign == aligned.sign) {
    sign = big.sign;
    extended = large + small;
    // A carry into bit 48 is halved back: 1 + 1 gives 2^48, then 2^47 with exponent 129.
    if (extended >> 48) {
      extended >>= 1;
      if (++exponent > 255) RaiseErrorNumber(err::kTooBig);
    }
  } else {
    // The swap went by exponent only, so with equal exponents the aligned operand may be the
    // larger, and its sign then wins.
    if (small >= large) {
      extended = small - large;
      sign = aligned.sign;
    } else {
      extended = large - small;
      sign = big.sign;
    }
    if (extended == 0) return kZero;
    // The value fills the low 48 bits, hence the 16. For 1.5 - 1 the difference is 2^46, the shift
    // 1 and the exponent 127, which is 0.5.
    int shift = std::countl_zero(extended) - 16;
    extended <<= shift;
    exponent -= shift;
    // Tested before rounding, whose carry could lift exponent 0 back to 1.
    if (exponent < 1) return kZero;
  }
  uint32_t magnitude = uint32_t(extended >> 16);
  RoundOnGuard(magnitude, exponent, uint32_t(extended & 0xFFFF));
  return Pack(magnitude, exponent, sign);
}

NumericValue RealSubtract(NumericValue a, NumericValue b) { return RealAdd(a, Negate(b)); }

NumericValue RealMultiply(NumericValue a, NumericValue b) {
  if (a.is_zero() || b.is_zero()) return kZero;
  Unpacked x = Unpack(a), y = Unpack(b);
  uint64_t product = uint64_t(x.magnitude) * y.magnitude;
  int exponent = x.exponent + y.exponent - 127;
  // Both magnitudes have bit 31 set, so the product is at least 2^62 and one shift is enough to
  // normalise it.
  if (!(product >> 63)) {
    product <<= 1;
    --exponent;
  }
  uint32_t magnitude = uint32_t(product >> 32);
  RoundOnGuard(magnitude, exponent, uint32_t(product >> 16) & 0xFFFF);
  return Pack(magnitude, exponent, x.sign ^ y.sign);
}

NumericValue RealDivide(NumericValue a, NumericValue b) {
  if (b.is_zero()) RaiseErrorNumber(err::kDivisionByZero);
  if (a.is_zero()) return kZero;
  Unpacked x = Unpack(a), y = Unpack(b);
  int exponent = x.exponent - y.exponent + 128;
  // 32 quotient bits with the first one set, and the remainder beyond them.
  uint64_t dividend = uint64_t(x.magnitude) << 31;
  // The extra bit keeps the quotient's top bit set. For 1 / 3, 0x80000000 is below 0xC0000000, so
  // the exponent drops from 127 to 126 and the quotient 0xAAAAAAAA rounds up to 0xAAAAAAAB.
  if (x.magnitude < y.magnitude) {
    dividend <<= 1;
    --exponent;
  }
  uint64_t quotient64 = dividend / y.magnitude;
  uint64_t remainder = dividend % y.magnitude;
  uint32_t quotient = uint32_t(quotient64);
  // A remainder of exactly half rounds up here, unlike the tie in RoundOnGuard.
  if (remainder * 2 >= y.magnitude && ++quotient == 0) {
    quotient = kImpliedBit;
    ++exponent;
  }
  return Pack(quotient, exponent, x.sign ^ y.sign);
}

int RealCompare(NumericValue a, NumericValue b) {
  if (a == b) return 0;
  bool a_negative = a.is_negative(), b_negative = b.is_negative();
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  // Signs are equal by now, so exponent and then mantissa order the magnitudes; integer zero, with
  // exponent 0, ranks below every real.
  bool a_larger = a.exponent != b.exponent ? a.exponent > b.exponent : a.mantissa > b.mantissa;
  // Among negatives the larger magnitude is the smaller number: -3 against -2 gives -1.
  return (a_larger != a_negative) ? 1 : -1;
}

namespace {

// One multiplication by ten: the mantissa plus a quarter of itself, the
// exponent up by three, or by four when the sum needs a 33rd bit.
void TimesTen(uint32_t& magnitude, int& exponent) {
  uint64_t sum = uint64_t(magnitude) + (magnitude >> 2);
  // The highest bit lost by the quarter's shift, added back below to round. When the sum is
  // halved, the bit lost there replaces it.
  uint32_t last_out = (magnitude >> 1) & 1;
  exponent += 3;
  if (sum >> 32) {
    last_out = uint32_t(sum & 1);
    sum >>= 1;
    exponent += 1;
  }
  sum += last_out;
  // Rounding can carry only if the sum did not, so the exponent grows by 4 at most.
  if (sum >> 32) {
    sum >>= 1;
    exponent += 1;
  }
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  magnitude = uint32_t(sum);
}

}  // namespace

NumericValue PowerOfTen(int n) {
  uint32_t magnitude = kImpliedBit;
  int exponent = 128;
  // Zero or a negative n gives 1. 10^38 still fits; 10^39 raises "Too big" in TimesTen.
  for (int i = 0; i < n; ++i) TimesTen(magnitude, exponent);
  return Pack(magnitude, exponent, 0);
}

PowerOfTenStep PowerOfTenAbove(int target_exponent) {
  uint32_t magnitude = kImpliedBit;
  int exponent = 128;
  int n = 0;
  // Stops at the first power whose exponent exceeds the target: for 131, 10 (exponent 131) is
  // passed over and 100 (134) is returned with n = 2. A target below 128 gives 1 with n = 0.
  while (exponent <= target_exponent) {
    TimesTen(magnitude, exponent);
    ++n;
  }
  return {Pack(magnitude, exponent, 0), n};
}

}  // namespace lum
