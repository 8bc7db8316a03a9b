#pragma once
// The constants of the numeric functions, as five-byte reals (mantissa word
// with the sign in bit 31 and the leading 1 implied, exponent byte), and the
// two reduction constants held to 48 bits.
#include <cstddef>
#include <cstdint>

#include "interpreter/eval/numeric_value.h"

namespace lum::maths {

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
constexpr WideConstant Wide(uint64_t mantissa, int exponent) { return {mantissa, exponent}; }
constexpr WideConstant kWideQuarterPi = Wide(0xC90FDAA22169u, 0x7F);
constexpr WideConstant kWideLn2 = Wide(0xB17217F7D1CFu, 0x7F);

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

// A table decoded once, at compile time, for Horner's rule: its terms up to
// and including the constant term.
struct Polynomial {
  NumericValue terms[8];
  int count;
};

template <size_t N>
constexpr Polynomial Decoded(const Coefficient (&table)[N]) {
  static_assert(N <= 8);
  Polynomial p{};
  for (size_t i = 0; i < N; ++i) {
    p.terms[i] = LoadNumber5(table[i]);
    p.count = int(i) + 1;
    if (table[i][4] >= 0x80) break;
  }
  return p;
}

constexpr Polynomial kSinePolynomial = Decoded(kSineTable);
constexpr Polynomial kCosinePolynomial = Decoded(kCosineTable);
constexpr Polynomial kExponentialPolynomial = Decoded(kExponentialTable);
constexpr Polynomial kLogarithmPolynomial = Decoded(kLogarithmTable);
constexpr Polynomial kArctangentPolynomial = Decoded(kArctangentTable);

}  // namespace lum::maths
