#pragma once
// The built-in functions an expression compiler may write down: the ones
// whose value depends on their argument alone (or on nothing), and which
// read no text but one factor.
#include <cstdint>

#include "interpreter/eval/numeric_value.h"

namespace lum {

using FactorKernel = NumericValue (*)(NumericValue);

struct CompiledFunction {
  enum class Kind : uint8_t { NotCompiled, Constant, OfFactor, LengthOfString };
  Kind kind;
  FactorKernel kernel;  // OfFactor
  NumericValue value;   // Constant
};

// What the function token `token` (a function table token) compiles to.
CompiledFunction CompiledFunctionOf(uint8_t token);

}  // namespace lum
