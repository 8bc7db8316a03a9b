#pragma once
// The four real routines, inline: the numeric functions evaluate their
// polynomials with them, a few dozen calls per function value. Included by
// arithmetic.h, which declares them for everyone. Reals are built by the
// steps of a bit-serial implementation: the aligned addend keeps 16 guard
// bits, products and quotients round on the 16 bits below the kept 32, and a
// tie sets bit 0.
#include <cstdint>
#include <utility>

#include "interpreter/core/errors.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/eval/real_parts.h"

namespace lum {

// Declared with the other conversions in arithmetic.h.
NumericValue Negate(NumericValue v);

inline NumericValue RealAdd(NumericValue a, NumericValue b) {
  if (b.is_zero()) return a;
  if (a.is_zero()) return b;
  real::Unpacked big = real::Unpack(a), aligned = real::Unpack(b);
  if (big.exponent < aligned.exponent) std::swap(big, aligned);
  // The aligned operand as a 48-bit value: mantissa above its guard word.
  int distance = big.exponent - aligned.exponent;
  uint64_t small = distance >= 48 ? 0 : (uint64_t(aligned.magnitude) << 16) >> distance;
  uint64_t large = uint64_t(big.magnitude) << 16;
  if (big.sign == aligned.sign) {
    uint64_t sum = large + small;
    if (sum >> 48) return real::PackExtended(sum >> 1, big.exponent + 1, big.sign);  // the carry: one place right
    return real::PackExtended(sum, big.exponent, big.sign);
  }
  // The difference is normalised left, guard bits moving up into the mantissa.
  if (small >= large) return real::PackExtended(small - large, big.exponent, aligned.sign);
  return real::PackExtended(large - small, big.exponent, big.sign);
}

inline NumericValue RealSubtract(NumericValue a, NumericValue b) { return RealAdd(a, Negate(b)); }

inline NumericValue RealMultiply(NumericValue a, NumericValue b) {
  if (a.is_zero() || b.is_zero()) return kZero;
  real::Unpacked x = real::Unpack(a), y = real::Unpack(b);
  uint64_t product = uint64_t(x.magnitude) * y.magnitude;
  int exponent = x.exponent + y.exponent - 127;
  if (!(product >> 63)) {
    product <<= 1;
    --exponent;
  }
  uint32_t magnitude = uint32_t(product >> 32);
  real::RoundOnGuard(magnitude, exponent, uint32_t(product >> 16) & 0xFFFF);
  return real::Pack(magnitude, exponent, x.sign ^ y.sign);
}

inline NumericValue RealDivide(NumericValue a, NumericValue b) {
  if (b.is_zero()) RaiseErrorNumber(err::kDivisionByZero);
  if (a.is_zero()) return kZero;
  real::Unpacked x = real::Unpack(a), y = real::Unpack(b);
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
    quotient = real::kImpliedBit;
    ++exponent;
  }
  return real::Pack(quotient, exponent, x.sign ^ y.sign);
}

}  // namespace lum
