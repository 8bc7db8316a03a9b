// The arithmetic the interpreter's speed rests on: one operator on integers
// and on reals, and number to text and back.
//   cmake --build build --target lum_kernels && build/bench/lum_kernels --benchmark_filter=Number
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/maths.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/eval/number_reader.h"

namespace {

using lum::NumericValue;

// Operands vary so that the loop cannot fold; a stays bounded.
void RunOperator(benchmark::State& state, uint8_t code, NumericValue a, NumericValue b) {
  NumericValue operands[4] = {a, b, lum::Negate(b), lum::ApplyOperator(lum::op::kAdd, b, a)};
  unsigned i = 0;
  for (auto _ : state) {
    NumericValue r = lum::ApplyOperator(code, a, operands[++i & 3]);
    benchmark::DoNotOptimize(r);
  }
}

void BM_NumberIntegerAdd(benchmark::State& state) {
  RunOperator(state, lum::op::kAdd, NumericValue::Integer(123456), NumericValue::Integer(789));
}
void BM_NumberRealAdd(benchmark::State& state) {
  RunOperator(state, lum::op::kAdd, lum::kPi, lum::kDegreesPerRadian);
}
void BM_NumberRealMultiply(benchmark::State& state) {
  RunOperator(state, lum::op::kMultiply, lum::kPi, lum::kDegreesPerRadian);
}
void BM_NumberRealDivide(benchmark::State& state) {
  RunOperator(state, lum::op::kDivide, lum::kPi, lum::kDegreesPerRadian);
}
void BM_NumberIntegerCompare(benchmark::State& state) {
  RunOperator(state, lum::op::kLess, NumericValue::Integer(123456), NumericValue::Integer(789));
}
BENCHMARK(BM_NumberIntegerAdd);
BENCHMARK(BM_NumberIntegerCompare);
BENCHMARK(BM_NumberRealAdd);
BENCHMARK(BM_NumberRealMultiply);
BENCHMARK(BM_NumberRealDivide);

void BM_NumberFormat(benchmark::State& state) {
  const NumericValue values[4] = {lum::kPi, NumericValue::Integer(1234567), lum::ApplyOperator(lum::op::kDivide, NumericValue::Integer(1), NumericValue::Integer(3)), lum::kDegreesPerRadian};
  std::array<uint8_t, lum::kFormattedNumberMax> out;
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lum::FormatNumber(values[++i & 3], lum::kDefaultAtPercent, out.data()));
}
BENCHMARK(BM_NumberFormat);

void BM_NumberRead(benchmark::State& state) {
  const char* texts[4] = {"3.14159265", "1234567", "1.5E-7", "42"};
  size_t lengths[4];
  for (int k = 0; k < 4; ++k) lengths[k] = std::strlen(texts[k]);
  unsigned i = 0;
  for (auto _ : state) {
    unsigned k = ++i & 3;
    benchmark::DoNotOptimize(lum::ReadDecimalNumber(reinterpret_cast<const uint8_t*>(texts[k]), lengths[k]));
  }
}
BENCHMARK(BM_NumberRead);

}  // namespace

// The numeric functions: a polynomial of a few terms after an argument
// reduction, every step a real operation.
void RunFunction(benchmark::State& state, NumericValue (*f)(NumericValue)) {
  const NumericValue arguments[4] = {NumericValue::Integer(7), lum::kPi, NumericValue::Integer(123456),
                                     lum::kDegreesPerRadian};
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f(arguments[++i & 3]));
}
void BM_NumberSin(benchmark::State& state) { RunFunction(state, lum::Sin); }
void BM_NumberLn(benchmark::State& state) { RunFunction(state, lum::Ln); }
void BM_NumberExp(benchmark::State& state) {
  RunFunction(state, [](NumericValue x) { return lum::Exp(lum::Ln(x)); });
}
BENCHMARK(BM_NumberSin);
BENCHMARK(BM_NumberLn);
BENCHMARK(BM_NumberExp);
