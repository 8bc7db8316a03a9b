// The real operators taken out of line, real to integer and the order of
// two reals; the real routines themselves are inline, in real_routines.h.
#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/real_parts.h"

namespace lum {

using real::kImpliedBit;

NumericValue RealOperator(uint8_t code, NumericValue a, NumericValue b) {
  real::Unpacked r;
  if (RealOperationInPlace(code, OpenAsReal(a), OpenAsReal(b), r)) return real::Close(r);
  return kRealRoutines[code & 15](IntegerToReal(a), IntegerToReal(b));
}

int32_t RealToInteger(NumericValue v) {
  if (v.exponent == 0) return v.integer();
  if (v.exponent >= 159) RaiseErrorNumber(err::kTooBig);
  int shift = 159 - v.exponent;
  uint32_t magnitude = shift >= 32 ? 0 : (v.mantissa | kImpliedBit) >> shift;
  return int32_t(v.is_negative() ? 0u - magnitude : magnitude);
}

int RealCompare(NumericValue a, NumericValue b) {
  if (a == b) return 0;
  bool a_negative = a.is_negative(), b_negative = b.is_negative();
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  bool a_larger = a.exponent != b.exponent ? a.exponent > b.exponent : a.mantissa > b.mantissa;
  return (a_larger != a_negative) ? 1 : -1;
}

}  // namespace lum
