// The numeric functions against their stated values, their errors, and a
// looser host check over many arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "interpreter/eval/maths.h"
#include "number_test_helpers.h"

namespace lum::test {
namespace {

// With the top bit restored the mantissa is 0xC90FDAA2, or 1.5708 in units of 2^-31. A quarter of
// pi shares the mantissa and has an exponent one lower.
constexpr NumericValue kHalfPi = NumericValue::Real(0x490FDAA2u, 0x80);
constexpr NumericValue kQuarterPi = NumericValue::Real(0x490FDAA2u, 0x7F);

TEST(Trigonometry, StatedValues) {
  // Results that carry rounding are compared as printed text, which hides differences past the
  // ninth digit. The comparisons on NumericValue itself allow no such slack.
  EXPECT_EQ(Format(Sin(Apply(kPi, '/', Int(6)))), "0.5");
  EXPECT_EQ(Cos(Int(0)), kOne);
  EXPECT_EQ(Format(Tan(Apply(kPi, '/', Int(4)))), "1");
  EXPECT_EQ(Sin(Int(-1)), Negate(Sin(Int(1))));
  EXPECT_EQ(Sin(Int(0)), Int(0));
  EXPECT_EQ(Format(Cos(kPi)), "-1");
  EXPECT_EQ(ErrorOf([] { Sin(Num("1E7")); }), err::kAccuracyLost);
  EXPECT_EQ(ErrorOf([] { Cos(Num("-1E7")); }), err::kAccuracyLost);
  EXPECT_EQ(ErrorOf([] { Tan(Num("1E7")); }), err::kAccuracyLost);
}

TEST(Trigonometry, Inverses) {
  EXPECT_EQ(Format(Atn(Int(1))), Format(kQuarterPi));
  EXPECT_EQ(Format(Atn(Num("1E30"))), "1.57079633");
  EXPECT_EQ(Atn(Int(0)), Int(0));
  EXPECT_EQ(Format(Atn(Int(-1))), "-0.785398163");
  EXPECT_EQ(Asn(Int(1)), kHalfPi);
  EXPECT_EQ(Asn(Int(-1)), Negate(kHalfPi));
  EXPECT_EQ(Format(Asn(Num("0.5"))), "0.523598776");
  EXPECT_EQ(Format(Acs(Int(0))), "1.57079633");
  EXPECT_EQ(Acs(Int(1)), Int(0));
  EXPECT_EQ(Format(Acs(Int(-1))), Format(kPi));
  // Outside -1 to 1 the inverses raise the same error number as the square root of a negative: for
  // 2, 1 - 2*2 is -3.
  EXPECT_EQ(ErrorOf([] { Asn(Int(2)); }), err::kNegativeRoot);
  EXPECT_EQ(ErrorOf([] { Acs(Num("-1.5")); }), err::kNegativeRoot);
  EXPECT_EQ(Format(Deg(kPi)), "180");
  EXPECT_EQ(Rad(Int(180)), kPi);
}

TEST(Logarithms, StatedValues) {
  EXPECT_EQ(Ln(Int(1)), Int(0));
  EXPECT_EQ(ErrorOf([] { Ln(Int(0)); }), err::kLogRange);
  EXPECT_EQ(ErrorOf([] { Ln(Int(-1)); }), err::kLogRange);
  EXPECT_EQ(ErrorOf([] { Log(Num("-0.5")); }), err::kLogRange);
  EXPECT_EQ(Format(Ln(Num("1E-30"))), "-69.0775528");
  EXPECT_EQ(Format(Log(Int(1000))), "3");
  // The fraction with its top bit restored is 0xB17217F8, and exponent 0x7F scales it by 2^-32,
  // giving 0.693147181.
  EXPECT_EQ(Ln(Int(2)), Real(0x317217F8, 0x7F));
  EXPECT_EQ(Format(Ln(Num("1.41421356"))), "0.346573589");
}

TEST(Exponential, StatedValues) {
  EXPECT_EQ(Exp(Int(0)), kOne);
  EXPECT_EQ(Format(Exp(Int(1))), "2.71828183");
  // Eight digits are asked for here instead of the default nine, because a tiny relative error in
  // so large a result already shows in the last digits.
  EXPECT_EQ(Format(Exp(Int(88)), 0x0000080A), "1.6516363E38");
  EXPECT_EQ(Format(Exp(Int(-1))), "0.367879441");
  // The largest real is just under 2^128, about 3.4E38. EXP 88 is 1.65E38 and fits, while EXP 89
  // would be about 4.5E38.
  EXPECT_EQ(ErrorOf([] { Exp(Int(89)); }), err::kExpRange);
  EXPECT_EQ(ErrorOf([] { Exp(Num("1E30")); }), err::kExpRange);
  // Underflow is no error: EXP(-89) is about 2.2E-39, below the smallest real 2^-127 (about
  // 5.9E-39), and becomes integer zero.
  EXPECT_EQ(Exp(Int(-89)), Int(0));
  EXPECT_EQ(Exp(Int(-1000)), Int(0));
  EXPECT_EQ(Exp(Num("-1E38")), Int(0));
}

TEST(SquareRoot, StatedValues) {
  EXPECT_EQ(Sqr(Int(16)), Real(0, 0x82));
  EXPECT_EQ(Sqr(Int(0)), Int(0));
  EXPECT_EQ(Sqr(Num("0.25")), Real(0, 0x7F));
  EXPECT_EQ(Format(Sqr(Int(2))), "1.41421356");
  EXPECT_EQ(ErrorOf([] { Sqr(Int(-1)); }), err::kNegativeRoot);
}

TEST(SquareRoot, WithinHalfAUnitOfTheTrueRoot) {
  // A fixed seed makes the sequence the same on each run, so a failing argument can be reproduced.
  std::mt19937_64 rng(16);
  for (int i = 0; i < 100000; ++i) {
    // Clearing the top bit keeps the argument positive. The exponent runs from 1 to 255 because 0
    // marks an integer, which the scaling below would misread.
    NumericValue x = Real(uint32_t(rng()) & 0x7FFFFFFF, uint8_t(1 + rng() % 255));
    NumericValue r = Sqr(x);
    long double exact = std::sqrt(std::ldexp((long double)(x.mantissa | 0x80000000u), x.exponent - 159));
    long double got = std::ldexp((long double)(r.mantissa | 0x80000000u), r.exponent - 159);
    // One unit in the last place of r is 2^(r.exponent - 159), so the bound is half of that. It
    // demands a properly rounded root, not merely a close one.
    ASSERT_LE(std::fabs(got - exact), std::ldexp(0.5L, r.exponent - 159)) << x;
  }
}

TEST(IntegerParts, IntSgnAbs) {
  // Rounding goes down, not towards zero: -2.5 and -2.0000001 both give -3, and -1E-30 gives -1,
  // while -2.0 is already whole and stays -2.
  const struct {
    const char* text;
    int32_t integer;
  } cases[] = {{"-2.5", -3}, {"-2.0000001", -3}, {"-0.5", -1}, {"2.5", 2}, {"-2", -2}, {"-2.0", -2}, {"0.1", 0},
               {"-1E-30", -1}, {"2147483647", 2147483647}};
  // Int is overloaded here: given a NumericValue it is the function under test, given an int32_t
  // it is the helper that builds an integer value.
  for (const auto& c : cases) EXPECT_EQ(Int(Num(c.text)), Int(c.integer)) << c.text;
  // The difference -2147483647.5 needs all 32 mantissa bits, so it is held exactly and rounds down
  // to the lowest integer.
  EXPECT_EQ(Int(Apply(Int(-2147483647), '-', Num("0.5"))), Int(INT32_MIN));
  EXPECT_EQ(Int(Apply(Int(2147483647), '-', Num("0.5"))), Int(2147483646));
  EXPECT_EQ(ErrorOf([] { Int(Num("3E9")); }), err::kTooBig);
  // The decimal point makes this a real, and as a real it is refused although an int32_t could
  // hold the number.
  EXPECT_EQ(ErrorOf([] { Int(Num("-2147483648.0")); }), err::kTooBig);
  EXPECT_EQ(Sgn(Num("-0.5")), Int(-1));
  EXPECT_EQ(Sgn(Int(0)), Int(0));
  EXPECT_EQ(Sgn(Num("2.5")), Int(1));
  EXPECT_EQ(Sgn(Int(INT32_MIN)), Int(-1));
  EXPECT_EQ(Abs(Num("-2.5")), Num("2.5"));
  EXPECT_EQ(Abs(Int(-7)), Int(7));
  // The lowest integer has no positive counterpart in 32 bits, so it comes back unchanged.
  EXPECT_EQ(Abs(Int(INT32_MIN)), Int(INT32_MIN));
  EXPECT_EQ(Pi(), kPi);
}

long double HostValue(NumericValue v) {
  // Integers, zero among them, keep their value directly in the mantissa and must not get the
  // restored top bit.
  if (v.is_integer()) return v.integer();
  long double m = std::ldexp((long double)(v.mantissa | 0x80000000u), v.exponent - 159);
  return v.is_negative() ? -m : m;
}

// The polynomials are good to about 1E-9; the host check allows a little
// more, in absolute terms where the function is near zero, and in relative
// terms for EXP.
TEST(Maths, AgreeWithTheHostLibrary) {
  std::mt19937_64 rng(33);
  std::uniform_real_distribution<double> wide(-20, 20), unit(-1, 1), positive(1e-6, 1e6);
  // The argument goes through text with six decimals and is then read back from v, so the host
  // function gets exactly what f gets and reading errors do not count. The tolerance is absolute
  // up to a result of 1 and relative above: with 4E-9, a wanted 0.1 allows 4E-9 and a wanted 1000
  // allows 4E-6.
  auto check = [](NumericValue (*f)(NumericValue), long double (*g)(long double), double x, long double tolerance) {
    std::string text = std::to_string(x);
    NumericValue v = Num(text.c_str());
    long double want = g(HostValue(v));
    EXPECT_NEAR(double(HostValue(f(v))), double(want), double(tolerance * std::max(1.0L, std::fabs(want))))
        << text;
  };
  for (int i = 0; i < 2000; ++i) {
    check(Sin, std::sin, wide(rng), 4e-9L);
    check(Cos, std::cos, wide(rng), 4e-9L);
    // TAN is kept to -1 to 1, away from its poles at plus and minus pi/2, where a small argument
    // error would swamp the tolerance.
    check(Tan, std::tan, unit(rng), 4e-9L);
    check(Atn, std::atan, wide(rng), 4e-9L);
    check(Asn, std::asin, unit(rng), 4e-9L);
    check(Acs, std::acos, unit(rng), 4e-9L);
    // The lower bound 1E-6 still prints as 0.000001, so LN is not handed a zero by the six-decimal
    // text.
    check(Ln, std::log, positive(rng), 4e-9L);
    // Arguments from -80 to 80 stay clear of both the range error at 89 and the underflow to zero.
    check(Exp, std::exp, wide(rng) * 4, 4e-9L);
  }
}

}  // namespace
}  // namespace lum::test
