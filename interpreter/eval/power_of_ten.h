#pragma once
// Powers of ten as reals, built on demand by repeated multiplication.
#include "interpreter/eval/numeric_value.h"

namespace lum {

// 10^n (n >= 0) built by n multiplications by ten; "Too big" past the range.
NumericValue PowerOfTen(int n);

// The first power of ten whose exponent byte exceeds target, and its n.
struct PowerOfTenStep {
  NumericValue value;
  int n;
};
PowerOfTenStep PowerOfTenAbove(int target_exponent);

}  // namespace lum
