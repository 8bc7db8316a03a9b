// The numeric functions: argument reduction by a 48-bit constant, one
// polynomial evaluator over tables of five-byte constants, and the real
// arithmetic for everything else.
#include "interpreter/eval/maths.h"

#include <bit>

#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"

namespace lum {
namespace {

constexpr uint32_t kImpliedBit = 0x80000000u;

constexpr NumericValue kQuarterPi = NumericValue::Real(0x490FDAA2u, 0x7F);
constexpr NumericValue kHalfPi = NumericValue::Real(0x490FDAA2u, 0x80);
constexpr NumericValue kLn2 = NumericValue::Real(0x317217F8u, 0x7F);
constexpr uint32_t kSqrt2Fraction = 0x3504F333u;
constexpr NumericValue kOneOverLn10 = NumericValue::Real(0x5E5BD8A9u, 0x7E);
constexpr NumericValue kTanEighthPi = NumericValue::Real(0x5413CCD0u, 0x7E);
constexpr NumericValue kTanThreeEighthsPi = NumericValue::Real(0x1A82799Au, 0x81);

// A reduction constant to 48 bits: mantissa (top bit set) and exponent byte.
struct WideConstant {
  uint64_t mantissa;
  int exponent;
};
constexpr WideConstant kWideQuarterPi{0xC90FDAA22169u, 0x7F};
constexpr WideConstant kWideLn2{0xB17217F7D1CFu, 0x7F};

// Coefficient tables, highest power first, five bytes each; the first
// coefficient with an exponent byte of 0x80 or more is the constant term.
using Coefficient = uint8_t[5];
constexpr Coefficient kSineTable[] = {
    {0xB7, 0xA8, 0x11, 0x36, 0x6D}, {0x26, 0xDE, 0x05, 0xD0, 0x73}, {0xC0, 0x80, 0x88, 0x08, 0x79},
    {0x9D, 0xAA, 0xAA, 0xAA, 0x7D}, {0x00, 0x00, 0x00, 0x00, 0x80},
};
constexpr Coefficient kCosineTable[] = {
    {0x71, 0xD5, 0x78, 0x4C, 0x70}, {0xAF, 0x94, 0x03, 0xB6, 0x76}, {0xC8, 0x9C, 0xAA, 0x2A, 0x7B},
    {0xDD, 0xFF, 0xFF, 0xFF, 0x7E}, {0x00, 0x00, 0x00, 0x00, 0x80},
};
constexpr Coefficient kExponentialTable[] = {
    {0x72, 0x40, 0x2E, 0x94, 0x73}, {0x65, 0x6F, 0x4F, 0x2E, 0x76}, {0x37, 0x6D, 0x02, 0x88, 0x79},
    {0x12, 0xE5, 0xA0, 0x2A, 0x7B}, {0x14, 0x4F, 0xAA, 0xAA, 0x7D}, {0x56, 0xFD, 0xFF, 0x7F, 0x7E},
    {0xFE, 0xFF, 0xFF, 0xFF, 0x7F}, {0x00, 0x00, 0x00, 0x00, 0x80},
};
constexpr Coefficient kLogarithmTable[] = {
    {0x48, 0xCC, 0xFB, 0x74, 0x7D}, {0xAF, 0xAE, 0xFF, 0x11, 0x7E}, {0x8C, 0xD9, 0xCD, 0x4C, 0x7E},
    {0xE3, 0xA9, 0xAA, 0x2A, 0x7F}, {0x00, 0x00, 0x00, 0x00, 0x81},
};
constexpr Coefficient kArctangentTable[] = {
    {0x35, 0xF3, 0xD8, 0x37, 0x7B}, {0x91, 0x6B, 0xB9, 0xAA, 0x7C}, {0xDE, 0x41, 0x97, 0x61, 0x7C},
    {0x7B, 0x9D, 0x37, 0x92, 0x7D}, {0x5A, 0x2A, 0xCC, 0x4C, 0x7D}, {0x5C, 0xA9, 0xAA, 0xAA, 0x7E},
    {0x00, 0x00, 0x00, 0x00, 0x80},
};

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

// |x| = q.k + r with 0 <= r < k, by restoring division on 48-bit mantissas.
Reduction ReduceByConstant(NumericValue x, WideConstant k) {
  if (x.is_zero()) return {0, kZero};
  int steps = int(x.exponent) - k.exponent;
  if (steps < 0) return {0, {x.mantissa & ~kSignBit, x.exponent}};
  uint64_t remainder = uint64_t(x.mantissa | kImpliedBit) << 16;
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
  if (remainder == 0) return {uint8_t(quotient), kZero};
  int shift = std::countl_zero(remainder) - 16;
  remainder <<= shift;
  int exponent = k.exponent - shift;
  if (exponent < 1) return {uint8_t(quotient), kZero};
  uint32_t magnitude = uint32_t(remainder >> 16);
  uint32_t guard = uint32_t(remainder & 0xFFFF);
  if (guard > 0x8000 && ++magnitude == 0) {
    magnitude = kImpliedBit;
    ++exponent;
  } else if (guard == 0x8000) {
    magnitude |= 1;
  }
  return {uint8_t(quotient), {magnitude & ~kSignBit, uint8_t(exponent)}};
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
  NumericValue a{x.mantissa & ~kSignBit, x.exponent};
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
  if (x.is_integer()) return Negate(x);
  return {x.mantissa & ~kSignBit, x.exponent};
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

NumericValue PowerByLogarithm(NumericValue a, NumericValue b) { return Exp(RealMultiply(b, Ln(a))); }

}  // namespace lum
