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
  static constexpr NumericValue Real(uint32_t m, uint8_t e) { return {m, e}; }
  constexpr bool is_integer() const { return exponent == 0; }
  constexpr bool is_real() const { return exponent != 0; }
  constexpr bool is_zero() const { return exponent == 0 && mantissa == 0; }
  constexpr bool is_negative() const { return (mantissa & 0x80000000u) != 0; }
  constexpr int32_t integer() const { return int32_t(mantissa); }
  constexpr bool operator==(const NumericValue&) const = default;
};

constexpr uint32_t kSignBit = 0x80000000u;

// The constants every Part loads by name.
constexpr NumericValue kZero = NumericValue::Integer(0);
constexpr NumericValue kOne = NumericValue::Real(0x00000000u, 0x80);
constexpr NumericValue kTrue = NumericValue::Integer(-1);
constexpr NumericValue kPi = NumericValue::Real(0x490FDAA2u, 0x81);
constexpr NumericValue kDegreesPerRadian = NumericValue::Real(0x652EE0D3u, 0x85);

// Stored forms, least significant byte first. A five-byte slot tells its own
// type: byte 4 = 0 means the first four bytes are an integer.
constexpr NumericValue LoadNumber5(const uint8_t* p) {
  return {uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24, p[4]};
}
constexpr void StoreNumber5(uint8_t* p, NumericValue v) {
  p[0] = uint8_t(v.mantissa);
  p[1] = uint8_t(v.mantissa >> 8);
  p[2] = uint8_t(v.mantissa >> 16);
  p[3] = uint8_t(v.mantissa >> 24);
  p[4] = v.exponent;
}
constexpr int32_t LoadInteger4(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
constexpr void StoreInteger4(uint8_t* p, int32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(uint32_t(v) >> 8);
  p[2] = uint8_t(uint32_t(v) >> 16);
  p[3] = uint8_t(uint32_t(v) >> 24);
}

}  // namespace lum
