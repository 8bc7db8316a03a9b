#pragma once
// The maths functions of one number, as compiled code names them: an index
// into one table of the maths entries.
#include <cstdint>

#include "interpreter/eval/maths.h"

namespace lum::vm {

enum class MathsKernel : uint8_t {
  kAbs, kAcs, kAsn, kAtn, kCos, kDeg, kExp, kInt, kLn, kLog, kRad, kSgn, kSin, kSqr, kTan,
};

using MathsEntry = NumericValue (*)(NumericValue);
inline constexpr MathsEntry kMathsKernels[] = {Abs, Acs, Asn, Atn, Cos, Deg, Exp, Int, Ln, Log, Rad, Sgn, Sin, Sqr, Tan};

}  // namespace lum::vm
