// The real routines and the conversions between the two number forms.
// Reals are built by the steps of a bit-serial implementation: the aligned
// addend keeps 16 guard bits, products and quotients round on the 16 bits
// below the kept 32, and a tie sets bit 0.
#include <bit>
#include <utility>

#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/real_parts.h"

namespace lum {

using real::IntegerMagnitude;
using real::kImpliedBit;
using real::Pack;
using real::PackExtended;
using real::RoundOnGuard;
using real::Unpack;
using real::Unpacked;

NumericValue IntegerToReal(NumericValue v) {
  if (v.exponent != 0 || v.mantissa == 0) return v;
  uint32_t magnitude = IntegerMagnitude(v.integer());
  int shift = std::countl_zero(magnitude);
  return {((magnitude << shift) & ~kImpliedBit) | (v.mantissa & kSignBit), uint8_t(159 - shift)};
}

int32_t RealToInteger(NumericValue v) {
  if (v.exponent == 0) return v.integer();
  if (v.exponent >= 159) RaiseErrorNumber(err::kTooBig);
  int shift = 159 - v.exponent;
  uint32_t magnitude = shift >= 32 ? 0 : (v.mantissa | kImpliedBit) >> shift;
  return int32_t(v.is_negative() ? 0u - magnitude : magnitude);
}

NumericValue Negate(NumericValue v) {
  if (v.exponent == 0) return {0u - v.mantissa, 0};
  return {v.mantissa ^ kSignBit, v.exponent};
}

NumericValue RealAdd(NumericValue a, NumericValue b) {
  if (b.is_zero()) return a;
  if (a.is_zero()) return b;
  Unpacked big = Unpack(a), aligned = Unpack(b);
  if (big.exponent < aligned.exponent) std::swap(big, aligned);
  // The aligned operand as a 48-bit value: mantissa above its guard word.
  int distance = big.exponent - aligned.exponent;
  uint64_t small = distance >= 48 ? 0 : (uint64_t(aligned.magnitude) << 16) >> distance;
  uint64_t large = uint64_t(big.magnitude) << 16;
  if (big.sign == aligned.sign) {
    uint64_t sum = large + small;
    if (sum >> 48) return PackExtended(sum >> 1, big.exponent + 1, big.sign);  // the carry: one place right
    return PackExtended(sum, big.exponent, big.sign);
  }
  // The difference is normalised left, guard bits moving up into the mantissa.
  if (small >= large) return PackExtended(small - large, big.exponent, aligned.sign);
  return PackExtended(large - small, big.exponent, big.sign);
}

NumericValue RealSubtract(NumericValue a, NumericValue b) { return RealAdd(a, Negate(b)); }

NumericValue RealMultiply(NumericValue a, NumericValue b) {
  if (a.is_zero() || b.is_zero()) return kZero;
  Unpacked x = Unpack(a), y = Unpack(b);
  uint64_t product = uint64_t(x.magnitude) * y.magnitude;
  int exponent = x.exponent + y.exponent - 127;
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
  if (x.magnitude < y.magnitude) {
    dividend <<= 1;
    --exponent;
  }
  uint64_t quotient64 = dividend / y.magnitude;
  uint64_t remainder = dividend % y.magnitude;
  uint32_t quotient = uint32_t(quotient64);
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
  bool a_larger = a.exponent != b.exponent ? a.exponent > b.exponent : a.mantissa > b.mantissa;
  return (a_larger != a_negative) ? 1 : -1;
}

}  // namespace lum
