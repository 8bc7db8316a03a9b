// FormatNumber's digits against the value's decimal expansion, computed on
// the host in long double (64-bit mantissa, so exact to about 19 digits):
// the scaling is done in 32-bit reals with powers of ten that are
// themselves rounded (10^38 is about 1E-9 high), so the tenth digit may be
// off by about ten units and the ninth by one, never more.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "number_test_helpers.h"

namespace lum::test {
namespace {

long double HostValue(NumericValue v) {
  return std::ldexp((long double)(v.mantissa | 0x80000000u), v.exponent - 159);
}

// Ten digits and the exponent from an E10 text such as "1.234567890E-5 ".
void ParseExponentText(const std::string& text, int64_t& digits, int& exponent) {
  digits = 0;
  size_t i = 0;
  for (; text[i] != 'E'; ++i) {
    if (text[i] != '.') digits = digits * 10 + (text[i] - '0');
  }
  exponent = std::stoi(text.substr(i + 1));
}

TEST(FormatNumberOracle, TenDigitsFollowTheDecimalExpansion) {
  std::mt19937_64 rng(4);
  long double worst = 0;
  for (int i = 0; i < 200000; ++i) {
    NumericValue v = Real(uint32_t(rng()) & 0x7FFFFFFF, uint8_t(1 + rng() % 255));
    std::string text = Format(v, 0x00010A0A);
    int64_t digits;
    int exponent;
    ParseExponentText(text, digits, exponent);
    ASSERT_GE(digits, 1000000000) << text;
    long double exact = HostValue(v) / std::pow(10.0L, exponent - 9);
    long double error = std::fabs(exact - (long double)digits);
    worst = std::max(worst, error);
    ASSERT_LT(error, 12.0L) << v << " " << text;
  }
  RecordProperty("worst_error_in_tenth_digit", std::to_string(double(worst)));
}

TEST(FormatNumberOracle, NineDigitsAreWithinOneUnit) {
  std::mt19937_64 rng(9);
  for (int i = 0; i < 100000; ++i) {
    NumericValue v = Real(uint32_t(rng()) & 0x7FFFFFFF, uint8_t(1 + rng() % 255));
    std::string text = Format(v, 0x0001090A);
    int64_t digits;
    int exponent;
    ParseExponentText(text, digits, exponent);
    long double exact = HostValue(v) / std::pow(10.0L, exponent - 8);
    ASSERT_LT(std::fabs(exact - (long double)digits), 1.5L) << v << " " << text;
  }
}

}  // namespace
}  // namespace lum::test
