#pragma once
// The in-flight form of every number: a 32-bit word and an exponent byte.
// Exponent 0 = IntegerValue (two's complement in the word); 1..255 =
// RealValue (sign in bit 31, fraction below, leading 1 implied, bias 128).
// Zero is only ever the integer zero.
#include <cstdint>

namespace lum {

struct NumericValue {
  uint32_t mantissa = 0;
  uint8_t exponent = 0;

  static constexpr NumericValue Integer(int32_t v) { return {uint32_t(v), 0}; }
  constexpr bool is_integer() const { return exponent == 0; }
  constexpr int32_t integer() const { return int32_t(mantissa); }
  constexpr bool operator==(const NumericValue&) const = default;
};

}  // namespace lum
