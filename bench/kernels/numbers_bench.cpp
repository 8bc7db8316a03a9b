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

NumericValue FromText(const char* text) {
  return lum::ValueOfText(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// One maths function on four arguments in its busy range.
void RunFunction(benchmark::State& state, NumericValue (*function)(NumericValue), const char* const (&texts)[4]) {
  NumericValue arguments[4];
  for (int k = 0; k < 4; ++k) arguments[k] = FromText(texts[k]);
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(function(arguments[++i & 3]));
}

void BM_MathsLn(benchmark::State& state) { RunFunction(state, lum::Ln, {"0.3", "2.5", "1234567", "1E-20"}); }
void BM_MathsExp(benchmark::State& state) { RunFunction(state, lum::Exp, {"0.3", "-2.5", "36.9", "-80.1"}); }
void BM_MathsSin(benchmark::State& state) { RunFunction(state, lum::Sin, {"0.3", "-2.5", "1234567", "100.7"}); }
void BM_MathsAtn(benchmark::State& state) { RunFunction(state, lum::Atn, {"0.3", "-0.9", "1234567", "2"}); }
void BM_MathsSqr(benchmark::State& state) { RunFunction(state, lum::Sqr, {"0.3", "2.5", "1234567", "1E-20"}); }
BENCHMARK(BM_MathsLn);
BENCHMARK(BM_MathsExp);
BENCHMARK(BM_MathsSin);
BENCHMARK(BM_MathsAtn);
BENCHMARK(BM_MathsSqr);

// Powers of four bases to one exponent: the fractional one goes through LN
// and EXP, the integral one through the multiplication loop.
void RunPower(benchmark::State& state, const char* exponent) {
  const char* bases[4] = {"1234", "2.5", "17", "0.3"};
  NumericValue values[4];
  for (int k = 0; k < 4; ++k) values[k] = FromText(bases[k]);
  const NumericValue b = FromText(exponent);
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lum::ApplyOperator(lum::op::kPower, values[++i & 3], b));
}
void BM_NumberPowerFractional(benchmark::State& state) { RunPower(state, "2.5"); }
void BM_NumberPowerIntegral(benchmark::State& state) { RunPower(state, "7"); }
BENCHMARK(BM_NumberPowerFractional);
BENCHMARK(BM_NumberPowerIntegral);

// The numeric functions on small and large whole arguments and on the two
// constants: a polynomial of a few terms after an argument reduction, every
// step a real operation.
constexpr const char* kWholeAndConstants[4] = {"7", "3.14159265", "123456", "57.2957795"};
void BM_NumberSin(benchmark::State& state) { RunFunction(state, lum::Sin, kWholeAndConstants); }
void BM_NumberLn(benchmark::State& state) { RunFunction(state, lum::Ln, kWholeAndConstants); }
void BM_NumberExp(benchmark::State& state) {
  RunFunction(state, [](NumericValue x) { return lum::Exp(lum::Ln(x)); }, kWholeAndConstants);
}
BENCHMARK(BM_NumberSin);

// SIN of the loop integers 1 to 256, as the maths program takes them: their
// octants follow no short pattern, so the branch predictor cannot learn them.
void BM_MathsSinOfLoopIntegers(benchmark::State& state) {
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lum::Sin(NumericValue::Integer(int32_t(1 + (++i & 255)))));
}
BENCHMARK(BM_MathsSinOfLoopIntegers);
BENCHMARK(BM_NumberLn);
BENCHMARK(BM_NumberExp);


// What a real quotient's 64-bit division costs against the multiplication
// that could stand in for it: each step's operand depends on the last
// result, so the time per step is the instruction's latency plus an OR.
void BM_KernelDivide64Latency(benchmark::State& state) {
  uint64_t divisor = 0xC90FDAA2u;
  benchmark::DoNotOptimize(divisor);
  uint64_t x = 0x123456789ABCDEFull;
  for (auto _ : state) {
    x = ((x | 1ull << 62) / divisor) | 1ull << 62;
    benchmark::DoNotOptimize(x);
  }
}
void BM_KernelMultiply64Latency(benchmark::State& state) {
  uint64_t factor = 0xC90FDAA2u;
  benchmark::DoNotOptimize(factor);
  uint64_t x = 0x123456789ABCDEFull;
  for (auto _ : state) {
    x = ((x | 1ull << 62) * factor) | 1ull << 62;
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_KernelDivide64Latency);
BENCHMARK(BM_KernelMultiply64Latency);

}  // namespace
