// Number to text: every example of the format words, exact texts.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "number_test_helpers.h"

namespace lum::test {
namespace {

// Dividing two integers yields a real, so these are the nearest 32-bit mantissa values and not
// exact thirds.
NumericValue OneThird() { return Apply(Int(1), '/', Int(3)); }
NumericValue TwoThirds() { return Apply(Int(2), '/', Int(3)); }

struct FormatCase {
  uint32_t word;
  NumericValue value;
  const char* text;
};

TEST(FormatNumber, DefaultFormatWord) {
  // General layout with nine digits. 123456789 still fits and prints plainly, while 1234567890
  // needs a tenth digit and turns to 1.23456789E9. On the small side 0.1 stays plain, but 0.05
  // already prints as 5E-2.
  const FormatCase cases[] = {
      {0x090A, Int(0), "0"},
      {0x090A, Int(7), "7"},
      {0x090A, Num("-0.5"), "-0.5"},
      {0x090A, Num("1.5"), "1.5"},
      {0x090A, kPi, "3.14159265"},
      {0x090A, OneThird(), "0.333333333"},
      {0x090A, TwoThirds(), "0.666666667"},
      {0x090A, Int(100), "100"},
      {0x090A, Int(123456789), "123456789"},
      {0x090A, Int(1234567890), "1.23456789E9"},
      {0x090A, Int(INT32_MIN), "-2.14748365E9"},
      {0x090A, Num("1E9"), "1E9"},
      {0x090A, Num("0.1"), "0.1"},
      {0x090A, Num("0.001"), "1E-3"},
      {0x090A, Num("1.23E-5"), "1.23E-5"},
      // The real just below 100 (99.99999999 to nine digits).
      {0x090A, Real(0x47FFFFFF, 0x86), "100"},
      // 10^38 built by repeated multiplication rounds a little high, and
      // prints as the power it stands for.
      {0x090A, Num("1E38"), "1E38"},
      {0x090A, Num("-0.05"), "-5E-2"},
      {0x090A, Num("1E10"), "1E10"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.word), c.text) << c.value;
}

TEST(FormatNumber, OtherFormatWords) {
  // Rounding can carry into a new digit: 99950 to three digits is 1.00E5. It is also done once,
  // from the value itself, so 0.45 with no decimals gives 0 and not 1 by way of 0.5. The exponent
  // layout pads the exponent with blanks to three places, and fixed layout falls back to exponent
  // form for 1234567890 with two decimals.
  const FormatCase cases[] = {
      {0x0000020A, Int(123456789), "1.2E8"},
      {0x0000020A, Int(10), "10"},
      {0x0000020A, Int(100), "1E2"},
      {0x0000020A, Num("0.999999999"), "1"},
      {0x0000020A, Num("1.25"), "1.3"},
      {0x0000020A, Num("0.05"), "5E-2"},
      {0x00010A0A, Int(1), "1.000000000E0  "},
      {0x00010A0A, Num("0.5"), "5.000000000E-1 "},
      {0x00010A0A, Num("1E-10"), "1.000000000E-10"},
      {0x00010A0A, TwoThirds(), "6.666666666E-1 "},
      {0x00010A0A, Int(0), "0.000000000E0  "},
      {0x0001030A, Num("1.25"), "1.25E0  "},
      {0x0001030A, Int(99950), "1.00E5  "},
      {0x00010000, Num("123.456"), "1.23456E2  "},
      {0x00010000, Int(0), "E0  "},
      {0x0002020A, Num("0.5"), "0.50"},
      {0x0002020A, Num("1.23E-5"), "0.00"},
      {0x0002020A, Num("0.05"), "0.05"},
      {0x0002020A, Num("123.456"), "123.46"},
      {0x0002020A, Num("9.99"), "9.99"},
      {0x0002020A, Int(1234567890), "1.23456789E9"},
      {0x00020000, Num("0.1"), "0"},
      {0x00020000, Num("0.5"), "1"},
      {0x00020000, Num("0.45"), "0"},
      {0x00020000, Num("1234.5678"), "1235"},
      {0x00020000, Num("-0.05"), "-0"},
      {0x0002050A, Num("0.0004"), "0.00040"},
      {0x00020A0A, Num("1.5"), "1.5"},
      {0x00020A0A, Num("0.5"), "0.5"},
      {0x00020900, Num("0.5"), "0.500000000"},
      {0x00000000, OneThird(), "0.3333333334"},
      {0x00000000, Int(1234567890), "1234567890"},
      // 9999999999 held as a real is 10^10, the nearest real to it.
      {0x00000000, PowerOfTen(10), "1E10"},
      {0x00000D0A, PowerOfTen(10), "10000000000"},
      {0x01000A0A, Int(1234567890), "1234567890"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.word), c.text) << std::hex << c.word << " " << c.value;
}

TEST(FormatNumber, StrUsesTheFixedWordUnlessByteThreeIsSet) {
  // The word in force counts only when its top byte is set; otherwise the fixed default replaces
  // it. That is why the same integer prints below once with nine digits and once with all ten.
  EXPECT_EQ(StrFormatWord(0x0000090A, kDefaultStrFormat), kDefaultStrFormat);
  EXPECT_EQ(StrFormatWord(0x01000A0A, kDefaultStrFormat), 0x01000A0Au);
  EXPECT_EQ(Format(Int(1234567890), StrFormatWord(0x0000090A, kDefaultStrFormat)), "1.23456789E9");
  EXPECT_EQ(Format(Int(1234567890), StrFormatWord(0x01000A0A, kDefaultStrFormat)), "1234567890");
}

TEST(FormatNumber, HexadecimalText) {
  const struct {
    uint32_t value;
    const char* text;
  } cases[] = {{255, "FF"}, {0xFFFFFFFF, "FFFFFFFF"}, {0, "0"}, {0xABCDEF, "ABCDEF"}, {1, "1"}, {0x10, "10"}};
  for (const auto& c : cases) {
    // Eight bytes are enough because 32 bits make at most eight hex digits. No terminator is
    // written, so the returned count gives the length. Zero still yields one digit.
    uint8_t out[8];
    int n = FormatHex(c.value, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(n)), c.text);
  }
  // The fraction is dropped, not rounded, or 1.9 would give 2.
  EXPECT_EQ(RealToInteger(Num("1.9")), 1);
}

TEST(FormatNumber, LongestTextsFitTheBuffer) {
  // A G digit count above ten writes the largest real in full.
  EXPECT_EQ(Format(Real(0x7FFFFFFF, 0xFF), 0x00002800).size(), 39u);
  // 0x28 asks for 40 digits. The largest real, about 3.4E38, has 39 digits before the point, and
  // the minus sign makes 40 characters.
  EXPECT_EQ(Format(Real(0xFFFFFFFF, 0xFF), 0x00002800).size(), 40u);
  // The smallest negative real prints as a sign, eleven characters for ten digits and the point,
  // and "E-39": 1 + 11 + 4 = 16.
  EXPECT_EQ(Format(Real(0x80000000, 0x01), 0x00010A0A).size(), 16u);
}

TEST(FormatNumber, AnyWordAnyValueStaysInTheBuffer) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    // Nothing is masked here: exponent 0 gives integers, the top mantissa bit gives negative
    // values, and the word may hold layouts and digit counts no other test uses.
    NumericValue v = Real(uint32_t(rng()), uint8_t(rng()));
    uint32_t word = uint32_t(rng());
    // A heap buffer of exactly the maximum size lets a memory checker notice a write past its end,
    // which the returned length alone would not reveal.
    std::vector<uint8_t> out(kFormattedNumberMax);
    int n = FormatNumber(v, word, out.data());
    ASSERT_LE(n, kFormattedNumberMax);
    ASSERT_GE(n, 0);
  }
}

}  // namespace
}  // namespace lum::test
