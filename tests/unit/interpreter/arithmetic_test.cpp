// The arithmetic bit for bit: value forms, conversions, every operator's
// examples and edge cases, and the errors.
#include <gtest/gtest.h>

#include "number_test_helpers.h"

namespace lum::test {
namespace {

// Pins the interpreter's numbers to exact bits, so that a change in rounding, or in the choice
// between an integer and a real result, fails a comparison. Values are built raw with Int and Real
// or parsed from text with Num, pass through a conversion or an operator, and are compared whole.
// A real keeps its sign in bit 31, 31 fraction bits below an implied leading one, and an exponent
// byte in which 0x80 means 2^0. Exponent byte 0 marks an integer, and a zero result is expected as
// Int(0). ErrorOf turns a raised error into its code.
TEST(NumericForms, ExampleBitPatterns) {
  EXPECT_EQ(Num("1.0"), Real(0x00000000, 0x80));
  EXPECT_EQ(Num("0.5"), Real(0x00000000, 0x7F));
  // -5 is -1.25 * 2^2: the sign sets bit 31, the fraction 0.25 sets bit 29, and the exponent byte
  // is 0x80 + 2.
  EXPECT_EQ(Num("-5.0"), Real(0xA0000000, 0x82));
  EXPECT_EQ(kPi, Real(0x490FDAA2, 0x81));
  EXPECT_EQ(Apply(Int(180), '/', kPi), kDegreesPerRadian);
  EXPECT_EQ(kDegreesPerRadian, Real(0x652EE0D3, 0x85));
  EXPECT_EQ(kOne, Real(0, 0x80));
  EXPECT_EQ(kTrue, Int(-1));
  EXPECT_EQ(kZero, Int(0));
}

TEST(NumericForms, StoredFormsAreLeastSignificantByteFirst) {
  uint8_t slot[5] = {};
  StoreNumber5(slot, Real(0xA0000000, 0x82));
  const uint8_t minus_five[5] = {0x00, 0x00, 0x00, 0xA0, 0x82};
  EXPECT_EQ(0, std::memcmp(slot, minus_five, 5));
  EXPECT_EQ(LoadNumber5(slot), Real(0xA0000000, 0x82));
  StoreNumber5(slot, Int(-2));
  // The zero in the fifth byte is what marks the slot as an integer when it is loaded back.
  const uint8_t minus_two[5] = {0xFE, 0xFF, 0xFF, 0xFF, 0x00};
  EXPECT_EQ(0, std::memcmp(slot, minus_two, 5));
  EXPECT_TRUE(LoadNumber5(slot).is_integer());
  uint8_t word[5] = {1, 2, 3, 4, 0x77};
  StoreInteger4(word, 0x12345678);
  EXPECT_EQ(word[0], 0x78);
  EXPECT_EQ(word[3], 0x12);
  EXPECT_EQ(word[4], 0x77);  // the four-byte form leaves the fifth byte alone
  EXPECT_EQ(LoadInteger4(word), 0x12345678);
}

TEST(Conversions, IntegerToRealIsExact) {
  EXPECT_EQ(IntegerToReal(Int(0)), Int(0));
  EXPECT_EQ(IntegerToReal(Int(1)), Real(0, 0x80));
  EXPECT_EQ(IntegerToReal(Int(-5)), Real(0xA0000000, 0x82));
  EXPECT_EQ(IntegerToReal(Int(INT32_MIN)), Real(0x80000000, 0x9F));
  // INT32_MAX is 31 one bits. The first is implied and the other 30 fill the top of the 31-bit
  // fraction, so bit 0 stays clear and the exponent is 0x80 + 30.
  EXPECT_EQ(IntegerToReal(Int(INT32_MAX)), Real(0x7FFFFFFE, 0x9E));
  EXPECT_EQ(IntegerToReal(kPi), kPi);
}

TEST(Conversions, RealToIntegerTruncatesTowardsZero) {
  EXPECT_EQ(RealToInteger(Num("2.7")), 2);
  EXPECT_EQ(RealToInteger(Num("-2.7")), -2);
  EXPECT_EQ(RealToInteger(Num("-0.5")), 0);
  // The magnitude is still below 2^31, so the exponent byte is 0x9E and the conversion succeeds.
  EXPECT_EQ(RealToInteger(Num("-2147483647.5")), -2147483647);
  EXPECT_EQ(RealToInteger(Int(-9)), -9);
  EXPECT_EQ(RealToInteger(Real(0, 0x01)), 0);
  EXPECT_EQ(ErrorOf([] { RealToInteger(Num("3E9")); }), err::kTooBig);
  EXPECT_EQ(ErrorOf([] { RealToInteger(Num("2147483648.0")); }), err::kTooBig);
  // -2^31 would fit an int32_t, but as a real it has exponent byte 0x9F and is refused like +2^31.
  EXPECT_EQ(ErrorOf([] { RealToInteger(Real(0x80000000, 0x9F)); }), err::kTooBig);
  // NOT is the bitwise inverse of the converted value.
  EXPECT_EQ(~RealToInteger(Num("-1.5")), 0);
  EXPECT_EQ(~RealToInteger(Num("1.5")), -2);
}

TEST(Conversions, Negate) {
  EXPECT_EQ(Negate(Int(5)), Int(-5));
  // The negation wraps: +2^31 has no 32-bit integer form, and the result is not widened to a real
  // as a sum would be.
  EXPECT_EQ(Negate(Int(INT32_MIN)), Int(INT32_MIN));
  EXPECT_EQ(Negate(Int(0)), Int(0));
  EXPECT_EQ(Negate(kPi), Real(0xC90FDAA2, 0x81));
}

TEST(Addition, IntegersOverflowIntoReals) {
  EXPECT_EQ(Apply(Int(INT32_MAX), '+', Int(1)), Real(0x00000000, 0x9F));
  EXPECT_EQ(Apply(Int(INT32_MAX), '+', Int(0)), Int(INT32_MAX));
  // -(2^31 + 1) needs 32 bits of magnitude. With exponent 0x9F the lowest fraction bit is worth 1,
  // so the real still holds it exactly.
  EXPECT_EQ(Apply(Int(INT32_MIN), '-', Int(1)), Real(0x80000001, 0x9F));
  EXPECT_EQ(Apply(Int(-3), '-', Int(4)), Int(-7));
}

TEST(Addition, RealSumsRoundOnTheGuardWord) {
  EXPECT_EQ(Apply(Num("0.5"), '+', Num("0.5")), Real(0, 0x80));
  EXPECT_EQ(Apply(Num("1.5"), '+', Num("2.25")), Real(0x70000000, 0x81));
  // A real difference of nothing must come back as the integer zero, not as a real with an empty
  // fraction.
  EXPECT_EQ(Apply(Num("1.5"), '-', Num("1.5")), Int(0));
  EXPECT_EQ(Apply(Num("2.5"), '+', Int(0)), Num("2.5"));
  EXPECT_EQ(Apply(Int(0), '-', Num("2.5")), Num("-2.5"));
  EXPECT_TRUE(Apply(Num("1.5"), '+', Num("0.5")).is_real());  // whole, but stays real
  // Ties set bit 0: 1 + 2^-32 and 1 + 3*2^-32 both end in 1. 1 + 1.5*2^-32
  // rounds up, 1 + 2^-33 down.
  EXPECT_EQ(Apply(kOne, '+', Real(0, 0x60)), Real(0x00000001, 0x80));
  // The lowest bit of 1.0 is worth 2^-31, so this adds one and a half units. The kept bits already
  // end in 1 and setting bit 0 changes nothing, where rounding half to even would give 2.
  EXPECT_EQ(Apply(kOne, '+', Real(0x40000000, 0x61)), Real(0x00000001, 0x80));
  EXPECT_EQ(Apply(kOne, '+', Real(0x40000000, 0x60)), Real(0x00000001, 0x80));
  EXPECT_EQ(Apply(kOne, '+', Real(0, 0x5F)), Real(0x00000000, 0x80));
  // Operands far apart leave the larger unchanged.
  EXPECT_EQ(Apply(kOne, '+', Real(0, 0x10)), kOne);
  // Doubling a value whose exponent byte is already 0xFF needs 0x100, which the byte cannot hold.
  EXPECT_EQ(ErrorOf([] { Apply(Real(0x7FFFFFFF, 0xFF), '+', Real(0x7FFFFFFF, 0xFF)); }), err::kTooBig);
}

TEST(Multiplication, IntegerProducts) {
  EXPECT_EQ(Apply(Int(65536), '*', Int(32768)), Real(0x00000000, 0x9F));
  // The product is exactly -2^31, which an integer could hold, yet the expected form is a real: a
  // magnitude of 2^31 leaves the integers whatever its sign.
  EXPECT_EQ(Apply(Int(-65536), '*', Int(32768)), Real(0x80000000, 0x9F));
  // 46341 is the first integer whose square passes INT32_MAX: 2147488281 is 2^31 + 4633, and 4633
  // is 0x1219.
  EXPECT_EQ(Apply(Int(46341), '*', Int(46341)), Real(0x00001219, 0x9F));
  EXPECT_EQ(Apply(Int(-7), '*', Int(6)), Int(-42));
  EXPECT_EQ(Apply(Int(0), '*', Int(INT32_MIN)), Int(0));
  // The top 32 bits of the exact product, dropped bits not rounded.
  unsigned __int128 exact = 123456789ull * 987654321ull;
  // The product is below 2^64, so the narrowing loses nothing. Its top bit is bit 56, which makes
  // the shift 7.
  int shift = __builtin_clzll(uint64_t(exact));
  uint32_t top = uint32_t((uint64_t(exact) << shift) >> 32);
  // The mask removes the leading one, which is implied, and leaves the sign bit clear. The top bit
  // stands at 63 - shift, so the exponent is 0x80 + 63 - shift, here 0xB8.
  EXPECT_EQ(Apply(Int(123456789), '*', Int(987654321)), Real(top & 0x7FFFFFFF, uint8_t(0xBF - shift)));
}

TEST(Multiplication, RealRangeEnds) {
  EXPECT_EQ(ErrorOf([] { Apply(Num("1E38"), '*', Int(10)); }), err::kTooBig);
  // Too small a result becomes zero without an error, while too large a one raises.
  EXPECT_EQ(Apply(Num("1E-38"), '*', Num("1E-38")), Int(0));
  EXPECT_EQ(Apply(kOne, '*', kOne), Real(0, 0x80));
  EXPECT_EQ(Apply(kPi, '*', Int(0)), Int(0));
}

TEST(Division, AlwaysReal) {
  EXPECT_EQ(Apply(Int(7), '/', Int(2)), Real(0x60000000, 0x81));
  EXPECT_EQ(Apply(Int(6), '/', Int(3)), Real(0x00000000, 0x81));
  // 2/3 lies between 0.5 and 1, so the quotient has to be normalised down to exponent 0x7F.
  EXPECT_EQ(Apply(kOne, '/', Num("1.5")).exponent, 127);
  EXPECT_EQ(Apply(Int(0), '/', Int(5)), Int(0));
  EXPECT_EQ(ErrorOf([] { Apply(Int(1), '/', Int(0)); }), err::kDivisionByZero);
  EXPECT_EQ(ErrorOf([] { Apply(Num("1.0"), '/', Int(0)); }), err::kDivisionByZero);
  // 2^112 / 2^-112 is 2^224, far past the exponent byte; the reverse quotient below underflows to
  // zero.
  EXPECT_EQ(ErrorOf([] { Apply(Real(0, 0xF0), '/', Real(0, 0x10)); }), err::kTooBig);
  EXPECT_EQ(Apply(Real(0, 0x10), '/', Real(0, 0xF0)), Int(0));
}

TEST(IntegerDivision, DivAndMod) {
  // The quotient is cut towards zero and the remainder takes the sign of the dividend, so -7 gives
  // -3 and -1. Reals are truncated before the division: 7.9 and 2.1 act as 7 and 2. INT32_MIN by
  // -1 wraps to itself with remainder 0, a case that native C++ division leaves undefined.
  const struct {
    NumericValue a, b;
    int32_t quotient, remainder;
  } cases[] = {
      {Int(-7), Int(2), -3, -1},       {Int(7), Int(-2), -3, 1},          {Int(7), Int(2), 3, 1},
      {Int(-7), Int(-2), 3, -1},       {Num("7.9"), Num("2.1"), 3, 1},    {Int(INT32_MIN), Int(-1), INT32_MIN, 0},
      {Int(INT32_MIN), Int(1), INT32_MIN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApplyOperator(op::kDiv, c.a, c.b), Int(c.quotient)) << c.a << c.b;
    EXPECT_EQ(ApplyOperator(op::kMod, c.a, c.b), Int(c.remainder)) << c.a << c.b;
  }
  EXPECT_EQ(ErrorOf([] { ApplyOperator(op::kDiv, Int(7), Int(0)); }), err::kDivisionByZero);
  // The divisor is not zero as written but becomes zero on truncation, so the zero check has to
  // follow the conversion.
  EXPECT_EQ(ErrorOf([] { ApplyOperator(op::kMod, Int(7), Num("0.5")); }), err::kDivisionByZero);
  EXPECT_EQ(ErrorOf([] { ApplyOperator(op::kDiv, Num("3E9"), Int(1)); }), err::kTooBig);
}

TEST(Bitwise, AndOrEorConvertReals) {
  EXPECT_EQ(ApplyOperator(op::kAnd, Int(12), Int(10)), Int(8));
  EXPECT_EQ(ApplyOperator(op::kOr, Int(12), Int(10)), Int(14));
  EXPECT_EQ(ApplyOperator(op::kEor, Int(12), Int(10)), Int(6));
  EXPECT_EQ(ApplyOperator(op::kAnd, Num("12.9"), Int(-1)), Int(12));
  EXPECT_EQ(ApplyOperator(op::kOr, Num("-1.5"), Int(0)), Int(-1));
  // Operator codes are the low four bits of the token or character.
  EXPECT_EQ(ApplyOperator(0x84, Int(1), Int(2)), Int(3));
  // '+' is 0x2B and '/' is 0x2F, so their codes are 0xB and 0xF.
  EXPECT_EQ(ApplyOperator('+', Int(1), Int(2)), Int(3));
  EXPECT_EQ(ApplyOperator('/', Int(1), Int(2)), Real(0, 0x7F));
}

TEST(Power, IntegerLoopAndLogarithms) {
  EXPECT_EQ(Apply(Int(2), '^', Int(30)), Int(1073741824));
  // 2^30 still fits an integer. One more doubling passes INT32_MAX, and the result goes on as a
  // real.
  EXPECT_EQ(Apply(Int(2), '^', Int(31)), Real(0, 0x9F));
  // 3^21 is 10460353203, but at exponent 0xA1 the lowest fraction bit is worth 4, so the nearest
  // value that can be held is one higher.
  EXPECT_EQ(Apply(Int(3), '^', Int(21)), Real(0x1BDF14AD, 0xA1));  // 10460353204
  EXPECT_EQ(Apply(Int(-2), '^', Int(3)), Int(-8));
  EXPECT_EQ(Apply(Int(-2), '^', Int(2)), Int(4));
  EXPECT_EQ(Apply(Apply(Int(2), '^', Int(3)), '^', Int(2)), Int(64));
  EXPECT_EQ(Apply(Int(2), '^', Int(-2)), Real(0, 0x7E));
  EXPECT_EQ(Apply(Int(0), '^', Int(0)), Int(1));
  EXPECT_EQ(Apply(Num("2.5"), '^', Int(0)), Int(1));
  EXPECT_EQ(Apply(Num("2.5"), '^', Num("2.0")), Num("6.25"));
  EXPECT_EQ(Format(Apply(Int(2), '^', Num("0.5"))), "1.41421356");
  EXPECT_EQ(Format(Apply(Int(2), '^', Num("2.5"))), "5.65685425");
  // A negative base is fine with a whole exponent, as above, but a fractional one needs its
  // logarithm, which does not exist.
  EXPECT_EQ(ErrorOf([] { Apply(Int(-8), '^', Apply(Int(1), '/', Int(3))); }), err::kLogRange);
  EXPECT_EQ(ErrorOf([] { Apply(Int(0), '^', Num("0.5")); }), err::kLogRange);
  // A negative whole power is a reciprocal, so a zero base reports a division by zero and not a
  // logarithm error.
  EXPECT_EQ(ErrorOf([] { Apply(Int(0), '^', Int(-1)); }), err::kDivisionByZero);
  EXPECT_EQ(ErrorOf([] { Apply(Int(10), '^', Num("40.5")); }), err::kExpRange);
  EXPECT_EQ(ErrorOf([] { Apply(Int(10), '^', Num("3E38")); }), err::kExpRange);
  // An exponent too large for an integer is still accepted: a base below 1 runs down to zero, and
  // a base of 1 stays 1.
  EXPECT_EQ(Apply(Num("0.1"), '^', Num("3E38")), Int(0));
  EXPECT_EQ(Apply(Int(1), '^', Num("3E38")), kOne);
}

TEST(Comparison, ExactAndSigned) {
  const NumericValue minus_one_and_half = Num("-1.5");
  // Truth is Int(-1), all bits set, and falsehood Int(0), so that the bitwise operators can also
  // combine conditions.
  EXPECT_EQ(ApplyOperator(op::kLess, minus_one_and_half, minus_one_and_half), Int(0));
  EXPECT_EQ(ApplyOperator(op::kGreaterEqual, minus_one_and_half, minus_one_and_half), Int(-1));
  EXPECT_EQ(ApplyOperator(op::kLessEqual, minus_one_and_half, minus_one_and_half), Int(-1));
  EXPECT_EQ(ApplyOperator(op::kLess, Int(-2), Int(1)), Int(-1));
  // Comparing by the sign of a 32-bit difference would fail here: INT32_MIN - INT32_MAX wraps to 1
  // and would look greater.
  EXPECT_EQ(ApplyOperator(op::kGreater, Int(INT32_MIN), Int(INT32_MAX)), Int(0));
  EXPECT_EQ(ApplyOperator(op::kEqual, Int(3), Num("3.0")), Int(-1));
  EXPECT_EQ(ApplyOperator(op::kNotEqual, Int(3), Num("3.0")), Int(0));
  EXPECT_EQ(ApplyOperator(op::kLess, Num("-2.5"), Num("-1.5")), Int(-1));
  EXPECT_EQ(ApplyOperator(op::kLess, Num("-0.5"), Int(0)), Int(-1));
  EXPECT_EQ(ApplyOperator(op::kGreater, Num("0.5"), Int(0)), Int(-1));
  EXPECT_EQ(ApplyOperator(op::kLess, Num("1.25"), Num("1.5")), Int(-1));
  // For two negatives the larger fraction is the smaller number, so comparing the raw fraction
  // bits would answer the wrong way round.
  EXPECT_EQ(ApplyOperator(op::kGreater, Num("-1.25"), Num("-1.5")), Int(-1));
}

TEST(PowerOfTen, RepeatedMultiplicationByTen) {
  EXPECT_EQ(PowerOfTen(0), kOne);
  EXPECT_EQ(PowerOfTen(1), Real(0x20000000, 0x83));
  EXPECT_EQ(PowerOfTen(4), Real(0x1C400000, 0x8D));
  EXPECT_EQ(PowerOfTen(9), IntegerToReal(Int(1000000000)));
  // 10^38 has more significant bits than the fraction holds, so these bits also pin the rounding
  // on the way up.
  EXPECT_EQ(PowerOfTen(38), Real(0x16769953, 0xFE));
  EXPECT_EQ(ErrorOf([] { PowerOfTen(39); }), err::kTooBig);
  // The argument is an exponent byte. 10^8 has 154 and 10^9 has 157, so 9 is the first power to
  // pass 155.
  PowerOfTenStep step = PowerOfTenAbove(155);
  EXPECT_EQ(step.n, 9);
  EXPECT_EQ(step.value, PowerOfTen(9));
  // 10^0 has exponent byte 128, already above 100, so no step is needed.
  EXPECT_EQ(PowerOfTenAbove(100).n, 0);
}

}  // namespace
}  // namespace lum::test
