// Powers of ten by repeated multiplication. Number conversion prints what
// these rounded steps give, so they are computed, never tabulated.
#include "interpreter/eval/power_of_ten.h"

#include "interpreter/core/errors.h"
#include "interpreter/eval/real_parts.h"

namespace lum {

using real::kImpliedBit;
using real::Pack;

namespace {

// One multiplication by ten: the mantissa plus a quarter of itself, the
// exponent up by three, or by four when the sum needs a 33rd bit.
void TimesTen(uint32_t& magnitude, int& exponent) {
  uint64_t sum = uint64_t(magnitude) + (magnitude >> 2);
  uint32_t last_out = (magnitude >> 1) & 1;
  exponent += 3;
  if (sum >> 32) {
    last_out = uint32_t(sum & 1);
    sum >>= 1;
    exponent += 1;
  }
  sum += last_out;
  if (sum >> 32) {
    sum >>= 1;
    exponent += 1;
  }
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  magnitude = uint32_t(sum);
}

}  // namespace

NumericValue PowerOfTen(int n) {
  uint32_t magnitude = kImpliedBit;
  int exponent = 128;
  for (int i = 0; i < n; ++i) TimesTen(magnitude, exponent);
  return Pack(magnitude, exponent, 0);
}

PowerOfTenStep PowerOfTenAbove(int target_exponent) {
  uint32_t magnitude = kImpliedBit;
  int exponent = 128;
  int n = 0;
  while (exponent <= target_exponent) {
    TimesTen(magnitude, exponent);
    ++n;
  }
  return {Pack(magnitude, exponent, 0), n};
}

}  // namespace lum
