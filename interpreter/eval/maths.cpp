// The numeric functions: argument reduction by a 48-bit constant, one
// polynomial evaluator over tables of five-byte constants, and the real
// arithmetic for everything else.
#include "interpreter/eval/maths.h"

#include <bit>

#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/maths_constants.h"
#include "interpreter/eval/real_parts.h"

namespace lum {
namespace {

using namespace maths;
using real::ClearSign;
using real::kImpliedBit;

// Horner's rule down the table.
NumericValue PolynomialValue(const Coefficient* table, NumericValue y) {
  NumericValue p = RealMultiply(LoadNumber5(table[0]), y);
  for (const Coefficient* c = table + 1;; ++c) {
    p = RealAdd(p, LoadNumber5(*c));
    if ((*c)[4] >= 0x80) return p;
    p = RealMultiply(p, y);
  }
}

struct Reduction {
  uint8_t quotient;  // low eight bits; bit 7 sticks once the quotient passes 255
  NumericValue remainder;
};

// The longest reduction done by one 128-bit division: 48 mantissa bits
// shifted by up to 63 places.
constexpr int kMostDividedSteps = 63;

// |x| = q.k + r with 0 <= r < k, by restoring division on 48-bit mantissas.
// Up to kMostDividedSteps steps that division is done in one piece: it gives
// the same remainder, and the low eight quotient bits with bit 7 set once the
// quotient passes 255 are the same as the steps leave.
Reduction ReduceByConstant(NumericValue x, WideConstant k) {
  if (x.is_zero()) return {0, kZero};
  int steps = int(x.exponent) - k.exponent;
  if (steps < 0) return {0, ClearSign(x)};
  uint64_t remainder = uint64_t(x.mantissa | kImpliedBit) << 16;
  if (steps <= kMostDividedSteps) {
    using Wide = unsigned __int128;
    const Wide dividend = Wide(remainder) << steps;
    const Wide quotient = dividend / k.mantissa;
    const uint8_t low = uint8_t(quotient) | (quotient > 0xFF ? 0x80 : 0);
    return {low, real::PackExtended(uint64_t(dividend % k.mantissa), k.exponent, 0)};
  }
  unsigned quotient = 0;
  bool overflowed = false;
  for (int step = 0; step <= steps; ++step) {
    unsigned bit = 0;
    if (remainder >= k.mantissa) {
      remainder -= k.mantissa;
      bit = 1;
    }
    quotient = (quotient << 1) | bit;
    if (quotient > 0xFF) overflowed = true;
    quotient &= 0xFF;
    if (overflowed) quotient |= 0x80;
    if (step < steps) remainder <<= 1;
  }
  return {uint8_t(quotient), real::PackExtended(remainder, k.exponent, 0)};
}

NumericValue WithSignOf(NumericValue magnitude, NumericValue sign_source) {
  return sign_source.is_negative() && !magnitude.is_zero() ? Negate(magnitude) : magnitude;
}

// sin or cos through the octant of |x| in quarter turns of pi/4.
NumericValue SineOfOctant(NumericValue x, bool cosine) {
  x = IntegerToReal(x);
  if (x.exponent > 0x96) RaiseErrorNumber(err::kAccuracyLost);
  Reduction reduced = ReduceByConstant(x, kWideQuarterPi);
  unsigned octant = reduced.quotient + (!cosine && x.is_negative() ? 4 : 0) + (cosine ? 2 : 0);
  NumericValue r = reduced.remainder;
  if (octant & 1) r = RealSubtract(kQuarterPi, r);
  NumericValue r2 = RealMultiply(r, r);
  NumericValue v = (octant & 3) == 0 || (octant & 3) == 3 ? RealMultiply(r, PolynomialValue(kSineTable, r2))
                                                           : PolynomialValue(kCosineTable, r2);
  if ((octant & 4) && !v.is_zero()) v = Negate(v);
  return v;
}

// Shifts a real's exponent byte by q, with the real range's errors.
NumericValue ScaleByPowerOfTwo(NumericValue v, int q) {
  if (v.is_zero()) return v;
  int exponent = int(v.exponent) + q;
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  if (exponent < 1) return kZero;
  return {v.mantissa, uint8_t(exponent)};
}

}  // namespace

NumericValue Sqr(NumericValue x) {
  x = IntegerToReal(x);
  if (x.is_negative()) RaiseErrorNumber(err::kNegativeRoot);
  if (x.is_zero()) return kZero;
  // The radicand as a fraction in [1/4, 1) of 2^64, so that the root is a
  // fraction of 2^32; one more root bit decides the rounding.
  int exponent = x.exponent;
  using Wide = unsigned __int128;
  Wide radicand = Wide(x.mantissa | kImpliedBit) << 32;
  if ((exponent & 1) == 0) {
    radicand >>= 1;
    ++exponent;
  }
  radicand <<= 2;
  Wide root = 0, remainder = 0;
  for (int bit = 65; bit >= 0; bit -= 2) {
    remainder = (remainder << 2) | ((radicand >> (bit - 1)) & 3);
    Wide trial = (root << 2) | 1;
    root <<= 1;
    if (remainder >= trial) {
      remainder -= trial;
      root |= 1;
    }
  }
  uint64_t root33 = uint64_t(root);
  uint64_t rounded = (root33 >> 1) + (root33 & 1);
  int result_exponent = 128 + ((exponent - 128) >> 1);
  if (rounded >> 32) {
    rounded >>= 1;
    ++result_exponent;
  }
  return {uint32_t(rounded) & ~kSignBit, uint8_t(result_exponent)};
}

NumericValue Ln(NumericValue x) {
  x = IntegerToReal(x);
  if (x.is_zero() || x.is_negative()) RaiseErrorNumber(err::kLogRange);
  int k = int(x.exponent) - 128;
  NumericValue m{x.mantissa, 0x80};
  if (m.mantissa >= kSqrt2Fraction) {
    m.exponent = 0x7F;
    ++k;
  }
  NumericValue z = RealDivide(RealSubtract(m, kOne), RealAdd(m, kOne));
  NumericValue result = RealMultiply(z, PolynomialValue(kLogarithmTable, RealMultiply(z, z)));
  if (k != 0) result = RealAdd(result, RealMultiply(IntegerToReal(NumericValue::Integer(k)), kLn2));
  return result;
}

NumericValue Log(NumericValue x) { return RealMultiply(Ln(x), kOneOverLn10); }

NumericValue Exp(NumericValue x) {
  x = IntegerToReal(x);
  Reduction reduced = ReduceByConstant(x, kWideLn2);
  if (reduced.quotient >= 128) {
    if (x.is_negative()) return kZero;
    RaiseErrorNumber(err::kExpRange);
  }
  NumericValue p = PolynomialValue(kExponentialTable, reduced.remainder);
  if (x.is_negative()) return ScaleByPowerOfTwo(p, -int(reduced.quotient));
  return ScaleByPowerOfTwo(RealDivide(kOne, p), reduced.quotient);
}

NumericValue Sin(NumericValue x) { return SineOfOctant(x, false); }
NumericValue Cos(NumericValue x) { return SineOfOctant(x, true); }
NumericValue Tan(NumericValue x) { return RealDivide(Sin(x), Cos(x)); }

NumericValue Atn(NumericValue x) {
  x = IntegerToReal(x);
  NumericValue a = ClearSign(x);
  NumericValue result;
  if (RealCompare(a, kTanEighthPi) < 0) {
    result = RealMultiply(a, PolynomialValue(kArctangentTable, RealMultiply(a, a)));
  } else if (RealCompare(a, kTanThreeEighthsPi) < 0) {
    NumericValue z = RealDivide(RealSubtract(a, kOne), RealAdd(a, kOne));
    result = RealAdd(RealMultiply(z, PolynomialValue(kArctangentTable, RealMultiply(z, z))), kQuarterPi);
  } else {
    NumericValue z = RealDivide(kOne, a);
    result = RealSubtract(kHalfPi, RealMultiply(z, PolynomialValue(kArctangentTable, RealMultiply(z, z))));
  }
  return WithSignOf(result, x);
}

NumericValue Asn(NumericValue x) {
  x = IntegerToReal(x);
  NumericValue t = Sqr(RealSubtract(kOne, RealMultiply(x, x)));
  if (t.is_zero()) return WithSignOf(kHalfPi, x);
  return Atn(RealDivide(x, t));
}

NumericValue Acs(NumericValue x) { return RealSubtract(kHalfPi, Asn(x)); }

NumericValue Deg(NumericValue x) { return RealMultiply(IntegerToReal(x), kDegreesPerRadian); }
NumericValue Rad(NumericValue x) { return RealDivide(IntegerToReal(x), kDegreesPerRadian); }

NumericValue Sgn(NumericValue x) {
  if (x.is_zero()) return kZero;
  return NumericValue::Integer(x.is_negative() ? -1 : 1);
}

NumericValue Abs(NumericValue x) {
  if (!x.is_negative()) return x;
  return x.is_integer() ? Negate(x) : ClearSign(x);
}

NumericValue Int(NumericValue x) {
  if (x.is_integer()) return x;
  if (x.exponent >= 159) RaiseErrorNumber(err::kTooBig);
  int shift = 159 - x.exponent;
  uint32_t full = x.mantissa | kImpliedBit;
  uint32_t magnitude = shift >= 32 ? 0 : full >> shift;
  bool fraction = shift >= 32 || (full << (32 - shift)) != 0;
  if (x.is_negative() && fraction) ++magnitude;
  return NumericValue::Integer(int32_t(x.is_negative() ? 0u - magnitude : magnitude));
}

// A product of 2^127 or more is far outside EXP's range; it is settled here
// so that it reports "Exp range" (or 0) rather than the product's "Too big".
NumericValue PowerByLogarithm(NumericValue a, NumericValue b) {
  NumericValue logarithm = Ln(a);
  if (!logarithm.is_zero() && int(b.exponent) + logarithm.exponent >= 255 + 127) {
    if (b.is_negative() != logarithm.is_negative()) return kZero;
    RaiseErrorNumber(err::kExpRange);
  }
  return Exp(RealMultiply(b, logarithm));
}

}  // namespace lum
