// The numeric functions: argument reduction by a 48-bit constant, one
// polynomial evaluator over tables of five-byte constants, and the real
// arithmetic for everything else.
#include "interpreter/eval/maths.h"

#include <array>
#include <utility>
#include <bit>
#include <cstddef>
#include <cmath>

#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/maths_constants.h"
#include "interpreter/eval/polynomial.h"
#include "interpreter/eval/real_parts.h"

namespace lum {
namespace {

using namespace maths;
using real::ClearSign;
using real::kImpliedBit;

template <const Polynomial& kPolynomial>
NumericValue PolynomialValue(NumericValue y) {
  return real::Close(maths::PolynomialValue<kPolynomial>(real::Open(y)));
}

struct Reduction {
  uint8_t quotient;  // low eight bits; bit 7 sticks once the quotient passes 255
  real::Unpacked remainder;
};

// The remainder (below k) normalised, at most 47 places left, which leaves
// it in range, and rounded.
[[gnu::always_inline]] inline real::Unpacked RemainderAsReal(uint64_t remainder, const WideConstant& k) {
  if (remainder == 0) return {0, 0, 0};
  const int shift = std::countl_zero(remainder) - 16;
  return real::Round(remainder << shift, k.exponent - shift, 0);
}

// floor(2^111 / k): below 2^64 for both reduction constants.
constexpr uint64_t ReciprocalOf(const WideConstant& k) {
  return uint64_t(((unsigned __int128)1 << 111) / k.mantissa);
}

// The quotient's low eight bits, bit 7 sticking once it passes 255.
constexpr uint8_t QuotientByte(uint64_t quotient) { return uint8_t(quotient > 0xFF ? (quotient | 0x80) : quotient); }

// |x| = q.k + r with 0 <= r < k, as restoring division on 48-bit mantissas
// gives it: one quotient bit per place from x's exponent down to k's. Up to
// 23 places (all of SIN's arguments, EXP's whole range) the division is
// done at once: the 32-bit mantissa times 2^111/k gives the quotient or one
// less, and the remainder settles which. Further places are taken sixteen
// at a time by one 64-bit division each, which leaves the same remainder and
// quotient bits. Compiled in place: its small result, returned through
// memory, would stall on the byte-wide stores.
// Where kSticky is false bit 7 need not stick: an octant reads the low
// three bits alone.
template <bool kSticky = true>
[[gnu::always_inline]] inline Reduction ReduceByConstant(real::Unpacked x, const WideConstant& k) {
  if (x.magnitude == 0) return {0, {0, 0, 0}};
  int places = x.exponent - k.exponent;
  if (places < 0) return {0, {x.magnitude, x.exponent, 0}};
  const uint32_t magnitude = x.magnitude;
  uint64_t remainder = uint64_t(magnitude) << 16;
  if (places <= 23) [[likely]] {
    // q = floor(m.2^(16 + places) / k) < 2^24; the reciprocal is short of
    // 2^111/k by less than one, which takes less than 2^-40 off the quotient.
    const unsigned __int128 scaled = (unsigned __int128)magnitude * ReciprocalOf(k);
    uint64_t quotient = uint64_t(scaled >> 64) >> (31 - places);
    // Both sides are below 2^71, their difference below 2k: worked out modulo 2^64.
    remainder = (remainder << places) - quotient * k.mantissa;
    if (remainder >= k.mantissa) {
      remainder -= k.mantissa;
      ++quotient;
    }
    return {kSticky ? QuotientByte(quotient) : uint8_t(quotient), RemainderAsReal(remainder, k)};
  }
  unsigned quotient = 0;
  bool overflowed = false;  // the quotient has passed 255 and bit 7 sticks
  do {
    const int chunk = places < 16 ? places : 16;
    places -= chunk;
    remainder <<= chunk;  // below 2^64: remainder < 2^48
    quotient = (quotient << chunk) + unsigned(remainder / k.mantissa);
    remainder %= k.mantissa;
    if (quotient > 0xFF) overflowed = true;
    quotient &= 0xFF;
  } while (places > 0);
  if (overflowed) quotient |= 0x80;
  return {uint8_t(quotient), RemainderAsReal(remainder, k)};
}

// LN's k x ln 2 (k converted to a real, times the 32-bit ln 2) for every
// power of two k a real can have, worked out once by the same multiplication.
constexpr int kLeastLnScale = 1 - 128;
constexpr int kGreatestLnScale = 255 - 128 + 1;
constexpr auto kMultiplesOfLn2 = [] {
  std::array<NumericValue, kGreatestLnScale - kLeastLnScale + 1> multiples{};
  for (int k = kLeastLnScale; k <= kGreatestLnScale; ++k) {
    multiples[std::size_t(k - kLeastLnScale)] = RealMultiply(IntegerToReal(NumericValue::Integer(k)), kLn2);
  }
  return multiples;
}();

NumericValue WithSignOf(NumericValue magnitude, NumericValue sign_source) {
  return sign_source.is_negative() && !magnitude.is_zero() ? Negate(magnitude) : magnitude;
}

// pi/4 - r for a remainder r >= 0. Where r shares pi/4's exponent (r from
// 1/2) the general sum would swap, subtract and count leading zeros: the
// difference of the magnitudes is exact (nothing to round) and only moves
// up. Every other r is the constant sum's.
[[gnu::always_inline]] inline real::Unpacked QuarterPiLess(real::Unpacked r) {
  constexpr real::Unpacked kC = real::Unpack(kQuarterPi);
  if (r.exponent == kC.exponent && r.sign == 0 && r.magnitude <= kC.magnitude) {
    const uint32_t difference = kC.magnitude - r.magnitude;
    if (difference == 0) return {0, 0, 0};
    const int shift = std::countl_zero(difference);
    return {difference << shift, kC.exponent - shift, 0};
  }
  return real::SumConstant<kQuarterPi>({r.magnitude, r.exponent, r.sign ^ kSignBit});
}

// sin or cos through the octant of |x| in quarter turns of pi/4.
NumericValue SineOfOctant(NumericValue x, bool cosine) {
  x = IntegerToReal(x);
  if (x.exponent > 0x96) RaiseErrorNumber(err::kAccuracyLost);
  Reduction reduced = ReduceByConstant<false>(real::Open(x), kWideQuarterPi);
  unsigned octant = reduced.quotient + (!cosine && x.is_negative() ? 4 : 0) + (cosine ? 2 : 0);
  real::Unpacked r = reduced.remainder;
  if (octant & 1) r = QuarterPiLess(r);
  const real::Unpacked r2 = real::Product(r, r);
  real::Unpacked v = (octant & 3) == 0 || (octant & 3) == 3
                         ? real::Product(r, maths::PolynomialValue<kSinePolynomial, kProvenFrom, kProvenBelowOne>(r2))
                         : maths::PolynomialValue<kCosinePolynomial, kProvenFrom, kProvenBelowOne>(r2);
  if (octant & 4) v.sign ^= kSignBit;
  return real::Close(v);
}

// Shifts a real's exponent byte by q, with the real range's errors.
NumericValue ScaleByPowerOfTwo(real::Unpacked v, int q) {
  if (v.magnitude == 0) return kZero;
  const int exponent = v.exponent + q;
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  if (exponent < 1) return kZero;
  return real::Close({v.magnitude, exponent, v.sign});
}

// ln x = k.ln 2 + ln m, m in [sqrt(1/2), sqrt 2), and ln m = z.P(z^2) with
// z = (m - 1) / (m + 1). m - 1 is exact; m + 1 loses its last bit, which
// sets bit 0 as a tie does, so both are built here from the fraction
// bits without the general sum. Out of line, so that LN's remembered
// result is returned without this chain's register saves.
[[gnu::noinline]] NumericValue LogarithmOfPositive(NumericValue x) {
  int k = int(x.exponent) - 128;
  const uint32_t fraction = x.mantissa;
  if (fraction == 0) return k == 0 ? kZero : kMultiplesOfLn2[std::size_t(k - kLeastLnScale)];
  real::Unpacked numerator, denominator;
  if (fraction < kSqrt2Fraction) {  // m = 1.fraction in [1, sqrt 2)
    const int shift = std::countl_zero(fraction);
    numerator = {fraction << shift, 0x80 - shift, 0};
    denominator = {kImpliedBit | fraction >> 1 | (fraction & 1), 0x81, 0};
  } else {  // m = 0.1fraction in [sqrt(1/2), 1): one place down, k one up
    ++k;
    const uint32_t below_one = 0u - (fraction | kImpliedBit);  // (1 - m) scaled by 2^32
    const int shift = std::countl_zero(below_one);
    numerator = {below_one << shift, 0x7F - shift, kSignBit};
    denominator = {kImpliedBit | (fraction | kImpliedBit) >> 1 | (fraction & 1), 0x80, 0};
  }
  const real::Unpacked z = real::Quotient(numerator, denominator);
  real::Unpacked result = real::Product(z, maths::PolynomialValue<kLogarithmPolynomial, kProvenFrom, kProvenBelowOneThirtySecond>(real::Product(z, z)));
  if (k != 0) result = real::SumOntoLarger(result, real::Unpack(kMultiplesOfLn2[std::size_t(k - kLeastLnScale)]));
  return real::Close(result);
}

// The last logarithm worked out, by its argument: a power with a fractional
// exponent takes the logarithm of its base, and programs raise one base to
// many powers (2^(N/12), 10^(X/20)) or take LN of what they also raise. LN
// is a function of its argument's bits alone, so no program can tell.
// Both held as one word each, mantissa low, exponent above.
struct LastLogarithm {
  uint64_t argument;
  uint64_t value;
};
thread_local LastLogarithm last_logarithm{0, 0};  // zero is no argument of LN

constexpr uint64_t Word(NumericValue v) { return v.mantissa | uint64_t(v.exponent) << 32; }

}  // namespace

// The root is the 33-bit integer root of the mantissa scaled to 2^64 or 2^66
// (the bit-by-bit restoring root gives exactly that), rounded on its last
// bit. The radicand is held exactly in a double, whose square root is
// correctly rounded: never below the integer root, and above it only where
// the radicand lies just under the next square, which rounds up to it. One
// integer square settles that.
NumericValue Sqr(NumericValue x) {
  x = IntegerToReal(x);
  if (x.is_negative()) RaiseErrorNumber(err::kNegativeRoot);
  if (x.is_zero()) return kZero;
  using Wide = unsigned __int128;
  int exponent = x.exponent;
  const uint64_t mantissa = x.mantissa | kImpliedBit;
  // An even exponent byte takes one place off the radicand and adds it to
  // the exponent, so that the remaining exponent halves evenly.
  const bool even = (exponent & 1) == 0;
  exponent += even;
  const Wide radicand = Wide(mantissa) << (even ? 33 : 34);
  uint64_t root33 = uint64_t(std::sqrt(double(mantissa) * (even ? 0x1p33 : 0x1p34)));
  if (Wide(root33) * root33 > radicand) --root33;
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
  if (Word(x) == last_logarithm.argument) {
    const uint64_t value = last_logarithm.value;
    return {uint32_t(value), uint8_t(value >> 32)};
  }
  const NumericValue value = LogarithmOfPositive(x);
  last_logarithm = {Word(x), Word(value)};
  return value;
}

NumericValue Log(NumericValue x) { return RealMultiply(Ln(x), kOneOverLn10); }

namespace {

// e^x for x taken apart (zero is magnitude 0, whatever its sign), so that
// a power hands its product on without packing it.
NumericValue ExpOf(real::Unpacked x) {
  const bool negative = x.sign != 0 && x.magnitude != 0;
  Reduction reduced = ReduceByConstant(x, kWideLn2);
  if (reduced.quotient >= 128) {
    if (negative) return kZero;
    RaiseErrorNumber(err::kExpRange);
  }
  const real::Unpacked p = maths::PolynomialValue<kExponentialPolynomial, kProvenFrom, kProvenFromOneHalf, kProvenBelowOne>(reduced.remainder);
  if (negative) return ScaleByPowerOfTwo(p, -int(reduced.quotient));
  if (p.magnitude == 0) RaiseErrorNumber(err::kDivisionByZero);
  return ScaleByPowerOfTwo(real::Quotient(real::Unpack(kOne), p), reduced.quotient);
}

}  // namespace

NumericValue Exp(NumericValue x) { return ExpOf(real::Open(IntegerToReal(x))); }

NumericValue Sin(NumericValue x) { return SineOfOctant(x, false); }
NumericValue Cos(NumericValue x) { return SineOfOctant(x, true); }
NumericValue Tan(NumericValue x) { return RealDivide(Sin(x), Cos(x)); }

NumericValue Atn(NumericValue x) {
  x = IntegerToReal(x);
  NumericValue a = ClearSign(x);
  NumericValue result;
  if (RealCompare(a, kTanEighthPi) < 0) {
    result = RealMultiply(a, PolynomialValue<kArctangentPolynomial>(RealMultiply(a, a)));
  } else if (RealCompare(a, kTanThreeEighthsPi) < 0) {
    NumericValue z = RealDivide(RealSubtract(a, kOne), RealAdd(a, kOne));
    result = RealAdd(RealMultiply(z, PolynomialValue<kArctangentPolynomial>(RealMultiply(z, z))), kQuarterPi);
  } else {
    NumericValue z = RealDivide(kOne, a);
    result = RealSubtract(kHalfPi, RealMultiply(z, PolynomialValue<kArctangentPolynomial>(RealMultiply(z, z))));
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
  return ExpOf(real::Product(real::Open(b), real::Open(logarithm)));
}

}  // namespace lum
