// Each compiled function is found by its handler in the function table, so
// the token numbers are written down once, in the dispatch table.
#include "interpreter/eval/compiled_functions.h"

#include <cstddef>
#include <iterator>

#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/functions.h"
#include "interpreter/eval/maths.h"
#include "interpreter/exec/dispatch_tables.h"

namespace lum {

namespace {

// NOT: the argument made an integer, then every bit inverted.
NumericValue Not(NumericValue v) { return NumericValue::Integer(~(v.is_integer() ? v.integer() : RealToInteger(v))); }

struct KernelEntry {
  FunctionHandler handler;
  FactorKernel kernel;
};

// The handlers that apply a kernel to one factor (numeric_functions.cpp).
constexpr KernelEntry kKernels[] = {
    {FunctionAbs, Abs}, {FunctionAcs, Acs}, {FunctionAsn, Asn}, {FunctionAtn, Atn}, {FunctionCos, Cos},
    {FunctionDeg, Deg}, {FunctionExp, Exp}, {FunctionInt, Int}, {FunctionLn, Ln},   {FunctionLog, Log},
    {FunctionRad, Rad}, {FunctionSgn, Sgn}, {FunctionSin, Sin}, {FunctionSqr, Sqr}, {FunctionTan, Tan},
    {FunctionNot, Not},
};

struct ConstantEntry {
  FunctionHandler handler;
  NumericValue value;
};

constexpr ConstantEntry kConstants[] = {
    {FunctionPi, Pi()},
    {FunctionTrue, NumericValue::Integer(-1)},
    {FunctionFalse, NumericValue::Integer(0)},
};

}  // namespace

CompiledFunction CompiledFunctionOf(uint8_t token) {
  const FunctionHandler handler = kFunctionTable[token - kFirstFunctionToken];
  for (std::size_t i = 0; i < std::size(kKernels); ++i) {
    if (kKernels[i].handler == handler) return {CompiledFunction::Kind::OfFactor, kKernels[i].kernel, {}};
  }
  // LEN, of a string variable only (the compiler checks its argument).
  if (handler == FunctionLen) return {CompiledFunction::Kind::LengthOfString, nullptr, {}};
  for (const ConstantEntry& c : kConstants) {
    if (c.handler == handler) return {CompiledFunction::Kind::Constant, nullptr, c.value};
  }
  return {CompiledFunction::Kind::NotCompiled, nullptr, {}};
}

}  // namespace lum
