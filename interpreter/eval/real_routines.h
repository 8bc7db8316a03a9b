#pragma once
// The real routines the hot paths call, defined inline so that the operator
// dispatch, Horner's rule and the reductions compile them in place, and
// constexpr so that tables of their results can be worked out when compiling. The
// results are those of a bit-serial implementation: the aligned addend keeps
// 16 guard bits, products and quotients round on the 16 bits below the kept
// 32, and a tie sets bit 0. Here the shifts and long divisions are done by
// 64-bit integer arithmetic in one step each.
#include <bit>
#include <cstdint>
#include <utility>

#include "interpreter/core/errors.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/eval/real_parts.h"

namespace lum {

constexpr NumericValue IntegerToReal(NumericValue v) {
  if (v.exponent != 0 || v.mantissa == 0) return v;
  const uint32_t magnitude = real::IntegerMagnitude(v.integer());
  const int shift = std::countl_zero(magnitude);
  return {((magnitude << shift) & ~real::kImpliedBit) | (v.mantissa & kSignBit), uint8_t(159 - shift)};
}

constexpr NumericValue Negate(NumericValue v) {
  if (v.exponent == 0) return {0u - v.mantissa, 0};
  return {v.mantissa ^ kSignBit, v.exponent};
}

namespace real {

// The routines work on reals taken apart, so that a chain of them (Horner's
// rule) packs and unpacks nothing between its steps. Zero is magnitude 0,
// whatever its exponent and sign.
[[gnu::always_inline]] constexpr Unpacked Open(NumericValue v) { return v.is_zero() ? Unpacked{0, 0, 0} : Unpack(v); }

[[gnu::always_inline]] constexpr NumericValue Close(Unpacked u) {
  if (u.magnitude == 0) return kZero;
  return {(u.magnitude & ~kImpliedBit) | u.sign, uint8_t(u.exponent)};
}

// The top 32 of a 48-bit magnitude rounded to nearest on its low 16 bits,
// a tie setting bit 0; a carry out of the top is the caller's to handle.
[[gnu::always_inline]] constexpr uint32_t RoundedMagnitude(uint64_t extended) {
  // Adding just under half of the guard carries into the magnitude exactly
  // when the guard is above half.
  const uint32_t tie = (extended & 0xFFFF) == 0x8000;
  return uint32_t((extended + 0x7FFF) >> 16) | tie;
}

// A 48-bit magnitude with bit 47 set, rounded to nearest on its low 16
// bits, a tie setting bit 0. A sum's guard is as good as random, so the
// rounding takes no branch (one would be mispredicted half the time); only
// the rare carry out of the top, which leaves 2^31 one place higher, does.
[[gnu::always_inline]] constexpr Unpacked Round(uint64_t extended, int exponent, uint32_t sign) {
  const uint64_t rounded = extended + 0x7FFF;
  uint32_t magnitude = RoundedMagnitude(extended);
  if (rounded >> 48) [[unlikely]] {
    magnitude = kImpliedBit;
    ++exponent;
  }
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  return {magnitude, exponent, sign};
}

[[gnu::always_inline]] constexpr Unpacked Sum(Unpacked a, Unpacked b) {
  if (b.magnitude == 0) return a;
  if (a.magnitude == 0) return b;
  if (a.exponent < b.exponent) std::swap(a, b);
  // a has the larger exponent; b is aligned to it, its bits leaving the
  // mantissa entering the 16-bit guard word below.
  const unsigned distance = unsigned(a.exponent - b.exponent);
  const uint64_t large = uint64_t(a.magnitude) << 16;
  // A 48-bit value shifted 48 places or more is zero; the shift is kept
  // below 64.
  const uint64_t small = (uint64_t(b.magnitude) << 16) >> (distance < 63 ? distance : 63);
  int exponent = a.exponent;
  if (a.sign == b.sign) {
    uint64_t sum = large + small;
    if (sum >> 48) {  // the carry: one place right
      sum >>= 1;
      ++exponent;
    }
    return Round(sum, exponent, a.sign);
  }
  // The difference is normalised left, guard bits moving up into the mantissa.
  uint64_t difference;
  uint32_t sign;
  if (small >= large) {
    difference = small - large;
    sign = b.sign;
  } else {
    difference = large - small;
    sign = a.sign;
  }
  if (difference == 0) return {0, 0, 0};
  const int shift = std::countl_zero(difference) - 16;
  exponent -= shift;
  if (exponent < 1) return {0, 0, 0};
  return Round(difference << shift, exponent, sign);
}

// The places a difference of 48-bit magnitudes (the larger with bit 47
// set) moves left to set bit 47 again. Two or more places apart the smaller
// is below 2^46, so the difference is above 2^46 and one test of bit 47
// gives the count; that keeps the slow count of leading zeros (bsr on the
// baseline target) off a Horner step's chain. The branch follows the
// exponents, which are known before the mantissas.
[[gnu::always_inline]] constexpr int DifferenceShift(uint64_t difference, unsigned distance) {
  if (distance >= 2) [[likely]] return int((difference >> 47) ^ 1);
  return std::countl_zero(difference) - 16;
}

// a + b where b has the larger exponent by distance = 1..47 places: no
// swap, and a difference keeps b's sign. A zero a (magnitude 0, whatever
// its exponent) adds nothing and gives b, as it should.
[[gnu::always_inline]] constexpr Unpacked SumBelow(Unpacked a, unsigned distance, Unpacked b) {
  const uint64_t large = uint64_t(b.magnitude) << 16;
  const uint64_t small = (uint64_t(a.magnitude) << 16) >> distance;
  if (a.sign == b.sign) {
    uint64_t sum = large + small;
    int exponent = b.exponent;
    if (sum >> 48) {
      sum >>= 1;
      ++exponent;
    }
    return Round(sum, exponent, b.sign);
  }
  // small < 2^47 <= large: the difference is positive.
  const uint64_t difference = large - small;
  const int shift = DifferenceShift(difference, distance);
  const int exponent = b.exponent - shift;
  if (exponent < 1) return {0, 0, 0};
  return Round(difference << shift, exponent, b.sign);
}

// a + b, quicker where b is the larger by 1 to 47 places, as a Horner
// step's constant and LN's multiple of ln 2 nearly always are.
[[gnu::always_inline]] constexpr Unpacked SumOntoLarger(Unpacked a, Unpacked b) {
  const unsigned distance = unsigned(b.exponent - a.exponent);
  if (distance - 1 >= 47 || b.magnitude == 0) [[unlikely]] return Sum(a, b);
  return SumBelow(a, distance, b);
}

// a + kTerm for a constant real kTerm.
template <NumericValue kTerm>
[[gnu::always_inline]] constexpr Unpacked SumConstant(Unpacked a) {
  static_assert(kTerm.exponent > 48 && kTerm.exponent < 254, "a constant whose sum can leave the range");
  return SumOntoLarger(a, Unpack(kTerm));
}

// A normalised 64-bit product is rounded on the 16 bits below its top word
// (bits 0-15 play no part) by adding just under half of that guard, which
// carries into the top word exactly when the guard is above half, and out
// of the top (leaving 2^31 one place up) when the top word is all ones.
constexpr uint64_t kProductHalf = 0x7FFF0000u;

// The rounded top word of product + kProductHalf where that did not carry
// out. A tie (rare in a product, unlike a sum) takes a branch: a guard of
// exactly half, and only it, leaves the low word at 0xFFFF0000 or above.
[[gnu::always_inline]] constexpr uint32_t RoundedProductTop(uint64_t rounded) {
  uint32_t magnitude = uint32_t(rounded >> 32);
  if (uint32_t(rounded) >= 0xFFFF0000u) [[unlikely]] magnitude |= 1;
  return magnitude;
}

// The rounded top word of a product of two magnitudes, and the places its
// exponent rises above the sum of the operands' exponents less 128: 0 or 1
// by the product's top bit, one more where the rounding carries out.
struct ProductWord {
  uint32_t magnitude;
  unsigned rise;
};

[[gnu::always_inline]] constexpr ProductWord RoundedProductWord(uint32_t a, uint32_t b) {
  uint64_t product = uint64_t(a) * b;
  // The product of two mantissas in [1, 2) lies in [1, 4): at most one
  // place of normalisation.
  // The choice compiles to a branch on the top bit, which takes the shift
  // off the chain; measured no slower on the loop's unpatterned arguments.
  const unsigned top = unsigned(product >> 63);
  product = top ? product : product << 1;
  uint64_t rounded;
  if (__builtin_add_overflow(product, kProductHalf, &rounded)) [[unlikely]] return {kImpliedBit, top + 1};
  return {RoundedProductTop(rounded), top};
}

// a.b rounded, its exponent not yet tested against the range 1..255: for
// the callers that know it lies there.
[[gnu::always_inline]] constexpr Unpacked ProductInRange(Unpacked a, Unpacked b) {
  uint64_t product = uint64_t(a.magnitude) * b.magnitude;
  const unsigned low = unsigned(~product >> 63);
  product <<= low;
  int exponent = a.exponent + b.exponent - 127 - int(low);
  uint64_t rounded;
  uint32_t magnitude;
  if (__builtin_add_overflow(product, kProductHalf, &rounded)) [[unlikely]] {
    magnitude = kImpliedBit;
    ++exponent;
  } else {
    magnitude = RoundedProductTop(rounded);
  }
  return {magnitude, exponent, a.sign ^ b.sign};
}

// A zero operand gives a zero product (magnitude 0) without a test of its
// own: only its exponent, which then means nothing, can pass 255.
[[gnu::always_inline]] constexpr Unpacked Product(Unpacked a, Unpacked b) {
  const Unpacked product = ProductInRange(a, b);
  if (product.exponent < 1) return {0, 0, 0};
  if (product.exponent > 255) [[unlikely]] {
    if (product.magnitude == 0) return {0, 0, 0};
    RaiseErrorNumber(err::kTooBig);
  }
  return product;
}

// a / b for nonzero a and b: the 32 quotient bits from the first one set,
// rounded up when the remainder is half the divisor or more.
[[gnu::always_inline]] constexpr Unpacked Quotient(Unpacked a, Unpacked b) {
  const unsigned below = a.magnitude < b.magnitude;
  const uint64_t dividend = uint64_t(a.magnitude) << (31 + below);
  int exponent = a.exponent - b.exponent + 128 - int(below);
  uint32_t quotient = uint32_t(dividend / b.magnitude);
  const uint64_t remainder = dividend % b.magnitude;
  if (remainder * 2 >= b.magnitude && ++quotient == 0) {
    quotient = kImpliedBit;
    ++exponent;
  }
  if (exponent < 1) return {0, 0, 0};
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  return {quotient, exponent, a.sign ^ b.sign};
}

// A real or the integer zero as one signed word in the order of the values:
// the exponent above the 31 fraction bits, negated for a negative real.
[[gnu::always_inline]] constexpr int64_t Order(NumericValue v) {
  const int64_t magnitude = int64_t(uint64_t(v.exponent) << 31 | (v.mantissa & ~kSignBit));
  return v.is_negative() ? -magnitude : magnitude;
}

}  // namespace real

[[gnu::always_inline]] constexpr NumericValue RealAdd(NumericValue a, NumericValue b) {
  return real::Close(real::Sum(real::Open(a), real::Open(b)));
}

constexpr NumericValue RealSubtract(NumericValue a, NumericValue b) { return RealAdd(a, Negate(b)); }

[[gnu::always_inline]] constexpr NumericValue RealMultiply(NumericValue a, NumericValue b) {
  return real::Close(real::Product(real::Open(a), real::Open(b)));
}

inline NumericValue RealDivide(NumericValue a, NumericValue b) {
  if (b.is_zero()) RaiseErrorNumber(err::kDivisionByZero);
  if (a.is_zero()) return kZero;
  return real::Close(real::Quotient(real::Unpack(a), real::Unpack(b)));
}

}  // namespace lum
