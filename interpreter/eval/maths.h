#pragma once
// The numeric built-in functions, on NumericValue and the arithmetic package
// alone. The transcendental ones take an integer as a real and return a real
// (or the integer zero).
#include <cstdint>

#include "interpreter/eval/numeric_value.h"

namespace lum {

NumericValue Sqr(NumericValue x);
NumericValue Ln(NumericValue x);
NumericValue Log(NumericValue x);
NumericValue Exp(NumericValue x);
NumericValue Sin(NumericValue x);
NumericValue Cos(NumericValue x);
NumericValue Tan(NumericValue x);
NumericValue Atn(NumericValue x);
NumericValue Asn(NumericValue x);
NumericValue Acs(NumericValue x);
NumericValue Deg(NumericValue x);
NumericValue Rad(NumericValue x);
NumericValue Sgn(NumericValue x);
NumericValue Abs(NumericValue x);
NumericValue Int(NumericValue x);
constexpr NumericValue Pi() { return kPi; }

}  // namespace lum
