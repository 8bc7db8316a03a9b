// An exact reference for the real operations, in 128-bit integers: each
// result must be the exact result rounded by the stated rule (the aligned
// addend cut to 16 guard bits, then round to nearest on the 16 bits below the
// kept 32, a tie setting bit 0). Host long doubles give a second, looser check.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "number_test_helpers.h"

namespace lum::test {
namespace {

using U128 = unsigned __int128;

int BitLength(U128 v) {
  int n = 0;
  while (v) {
    v >>= 1;
    ++n;
  }
  return n;
}

// A positive integer times 2^scale, rounded to a NumericValue by the rule.
NumericValue RoundExact(U128 magnitude, int scale, bool negative) {
  if (magnitude == 0) return Int(0);
  int length = BitLength(magnitude);
  // Keep 48 bits: 32 of mantissa and 16 of guard; anything lower is dropped.
  U128 kept = length > 48 ? magnitude >> (length - 48) : magnitude << (48 - length);
  int exponent = 159 + scale + length - 32;  // exponent byte of the top bit
  uint64_t mantissa = uint64_t(kept >> 16);
  uint32_t guard = uint32_t(kept & 0xFFFF);
  if (guard > 0x8000) ++mantissa;
  if (guard == 0x8000) mantissa |= 1;
  if (mantissa >> 32) {
    mantissa >>= 1;
    ++exponent;
  }
  if (exponent < 1) return Int(0);
  if (exponent > 255) return Real(0xFFFFFFFF, 0);  // marks "Too big"
  return Real((uint32_t(mantissa) & 0x7FFFFFFF) | (negative ? 0x80000000u : 0), uint8_t(exponent));
}

uint32_t FullMantissa(NumericValue v) { return v.mantissa | 0x80000000u; }

NumericValue OracleAdd(NumericValue a, NumericValue b) {
  if (b.is_zero()) return a;
  if (a.is_zero()) return b;
  if (a.exponent < b.exponent) std::swap(a, b);
  int distance = a.exponent - b.exponent;
  // In units of 2^-16 of a's last mantissa place.
  U128 large = U128(FullMantissa(a)) << 16;
  U128 small = distance >= 64 ? 0 : (U128(FullMantissa(b)) << 16) >> distance;
  int scale = a.exponent - 159 - 16;
  if (a.is_negative() == b.is_negative()) return RoundExact(large + small, scale, a.is_negative());
  if (large >= small) return RoundExact(large - small, scale, a.is_negative());
  return RoundExact(small - large, scale, b.is_negative());
}

NumericValue OracleMultiply(NumericValue a, NumericValue b) {
  U128 product = U128(FullMantissa(a)) * FullMantissa(b);
  return RoundExact(product, a.exponent + b.exponent - 318, a.is_negative() != b.is_negative());
}

// Nearest quotient, ties up: floor(2^s a / b + 1/2) with s giving 32 bits.
NumericValue OracleDivide(NumericValue a, NumericValue b) {
  uint64_t d = FullMantissa(b);
  int s = FullMantissa(a) < d ? 32 : 31;
  U128 n = U128(FullMantissa(a)) << s;
  U128 q = (2 * n + d) / (2 * d);
  return RoundExact(q, a.exponent - b.exponent - s, a.is_negative() != b.is_negative());
}

long double HostValue(NumericValue v) {
  if (v.is_integer()) return v.integer();
  long double m = std::ldexp((long double)FullMantissa(v), v.exponent - 159);
  return v.is_negative() ? -m : m;
}

struct OperandSource {
  std::mt19937_64 rng{20261221};
  NumericValue Near(int centre, int spread) {
    uint32_t m = uint32_t(rng());
    int e = centre + int(rng() % uint64_t(2 * spread + 1)) - spread;
    return Real(m, uint8_t(std::clamp(e, 1, 255)));
  }
};

void CheckAgainstOracle(char op, NumericValue (*oracle)(NumericValue, NumericValue), int spread) {
  OperandSource source;
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 5; ++i) {
    NumericValue a = source.Near(128, 40), b = source.Near(a.exponent, spread);
    NumericValue want = oracle(a, b);
    NumericValue got;
    bool too_big = false;
    try {
      got = Apply(a, op, b);
    } catch (const BasicError& e) {
      too_big = e.number == err::kTooBig;
      got = Real(0xFFFFFFFF, 0);
      EXPECT_TRUE(too_big);
    }
    if (got != want) {
      ++failures;
      ADD_FAILURE() << a << " " << op << " " << b << " gave " << got << " wanted " << want;
      continue;
    }
    // The exact result lies within one unit in the last place.
    if (!got.is_zero() && got.exponent != 0) {
      long double x = HostValue(a), y = HostValue(b);
      long double exact = op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y;
      long double unit = std::ldexp(1.0L, got.exponent - 159);
      EXPECT_LE(std::fabs(HostValue(got) - exact), unit) << a << " " << op << " " << b;
    }
  }
}

NumericValue OracleSubtract(NumericValue a, NumericValue b) { return OracleAdd(a, Negate(b)); }

TEST(ArithmeticOracle, AdditionOperandsClose) { CheckAgainstOracle('+', OracleAdd, 3); }
TEST(ArithmeticOracle, AdditionOperandsApart) { CheckAgainstOracle('+', OracleAdd, 50); }
TEST(ArithmeticOracle, SubtractionOperandsClose) { CheckAgainstOracle('-', OracleSubtract, 2); }
TEST(ArithmeticOracle, SubtractionOperandsApart) { CheckAgainstOracle('-', OracleSubtract, 40); }
TEST(ArithmeticOracle, Multiplication) { CheckAgainstOracle('*', OracleMultiply, 120); }
TEST(ArithmeticOracle, Division) { CheckAgainstOracle('/', OracleDivide, 120); }

}  // namespace
}  // namespace lum::test
