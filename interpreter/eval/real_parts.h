#pragma once
// A real taken apart for the arithmetic: the 32-bit magnitude with its
// implied bit restored, the exponent in an int while it may leave 1..255,
// and the sign bit. Shared by the routines that build reals bit by bit.
#include <cstdint>

#include "interpreter/core/errors.h"
#include "interpreter/eval/numeric_value.h"

namespace lum::real {

constexpr uint32_t kImpliedBit = 0x80000000u;

struct Unpacked {
  uint32_t magnitude;  // implied bit restored
  int exponent;
  uint32_t sign;  // kSignBit or 0
};

constexpr Unpacked Unpack(NumericValue v) { return {v.mantissa | kImpliedBit, v.exponent, v.mantissa & kSignBit}; }

// magnitude has bit 31 set. Underflow gives the integer zero, overflow "Too big".
constexpr NumericValue Pack(uint32_t magnitude, int exponent, uint32_t sign) {
  if (exponent < 1) return kZero;
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  return {(magnitude & ~kImpliedBit) | sign, uint8_t(exponent)};
}

// |v| of a real (not of an integer).
constexpr NumericValue ClearSign(NumericValue v) { return {v.mantissa & ~kSignBit, v.exponent}; }

// |v| of an integer in 32 bits: -2147483648 gives 2^31.
constexpr uint32_t IntegerMagnitude(int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); }

}  // namespace lum::real
