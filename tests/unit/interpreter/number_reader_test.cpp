// Text to number: literals, their overflow and exponent rules, and VAL.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "number_test_helpers.h"

namespace lum::test {
namespace {

DecimalReadResult Read(const char* text) {
  return ReadDecimalNumber(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

TEST(ReadDecimalNumber, IntegersWhileTheyFit) {
  EXPECT_EQ(Read("2147483647").value, Int(INT32_MAX));
  // One above INT32_MAX turns real. With exponent 0x9F the mantissa is the whole number itself,
  // its top bit implied, so a stored 0 stands for 0x80000000.
  EXPECT_EQ(Read("2147483648").value, Real(0x00000000, 0x9F));
  EXPECT_EQ(Read("4294967295").value, Real(0x7FFFFFFF, 0x9F));
  // The tenth digit would overflow 32 bits, so it counts as zero: 429496729 times 10 is
  // 0xFFFFFFFA.
  EXPECT_EQ(Read("4294967296").value, Real(0x7FFFFFFA, 0x9F));  // 4294967290
  EXPECT_EQ(Read("5.").value, Int(5));
  EXPECT_EQ(Read("1E0").value, Int(1));
  EXPECT_EQ(Read("007").value, Int(7));
  // A digit after the point makes the value real even when it is whole; "5." and "1E0" above stay
  // integers.
  EXPECT_EQ(Read("1.0").value, Real(0, 0x80));
  EXPECT_EQ(Read("1E2").value, Real(0x48000000, 0x86));
  EXPECT_EQ(Format(Read("12345678901234567890").value), "1.23456789E19");
}

TEST(ReadDecimalNumber, WhereTheNumberEnds) {
  const struct {
    const char* text;
    size_t length;
  } cases[] = {
      {"1.2.3", 3}, {"1e3", 1}, {"1E", 2}, {"1E-", 3}, {"12 3", 2}, {"1E+05X", 5}, {"1E-123456", 9}, {".5", 2}, {"X", 0},
  };
  // The length counts what was consumed, even where it adds nothing: "1E-" takes all three
  // characters, though its exponent counts as 0. A small e is no exponent sign and ends the
  // number.
  for (const auto& c : cases) EXPECT_EQ(Read(c.text).length, c.length) << c.text;
  EXPECT_EQ(Read("1.2.3").value, Read("1.2").value);
  EXPECT_EQ(Read("1E").value, Int(1));
  EXPECT_EQ(Read("1E-").value, Int(1));
  // Never past the end given: the digit after the limit is not seen.
  EXPECT_EQ(ReadDecimalNumber(reinterpret_cast<const uint8_t*>("123"), 2).value, Int(12));
}

TEST(ReadDecimalNumber, ExponentRange) {
  EXPECT_EQ(Format(Read("1E38").value), "1E38");
  EXPECT_EQ(ErrorOf([] { Read("1E39"); }), err::kTooBig);
  // Twelve would be in range, but three exponent digits count as out of range, leading zero or
  // not; with a minus sign the result is 0.
  EXPECT_EQ(ErrorOf([] { Read("1E012"); }), err::kTooBig);
  // The exponent is judged without regard to the zero mantissa.
  EXPECT_EQ(ErrorOf([] { Read("0E50"); }), err::kTooBig);
  EXPECT_EQ(Read("1E-012").value, Int(0));
  EXPECT_EQ(Read("1E-39").value, Int(0));
  EXPECT_FALSE(Read("1E-38").value.is_zero());
  EXPECT_EQ(Format(Read("1E-38").value), "1E-38");
  // Digits and exponent are judged together: twelve digits with E-45 make 1.23E-34, which is still
  // in range.
  EXPECT_EQ(Format(Read("123456789012E-45").value), "1.23456789E-34");
  // Many fraction digits are counted in full.
  std::string tiny = "0." + std::string(140, '0') + "1";
  // 141 fraction digits would not fit a signed byte.
  EXPECT_EQ(Read(tiny.c_str()).value, Int(0));
  std::string wide = "1" + std::string(40, '0') + "E-20";
  // The digits alone stand for 1E40, so range may be judged only after the exponent is applied.
  EXPECT_EQ(Format(Read(wide.c_str()).value), "1E20");
}

TEST(Val, SignsBlanksAndJunk) {
  EXPECT_EQ(Num("  -1.5E3xyz"), Real(0xBB800000, 0x8A));  // -1500
  EXPECT_EQ(Num("+7"), Int(7));
  EXPECT_EQ(Num(""), Int(0));
  EXPECT_EQ(Num("&FF"), Int(0));
  EXPECT_EQ(Num("1e3"), Int(1));
  EXPECT_EQ(Num("-"), Int(0));
  // The digits are read before the sign is applied, so this is a real although it would fit an
  // integer.
  EXPECT_EQ(Num("-2147483648"), Real(0x80000000, 0x9F));
  // Blanks are skipped before the sign but not after it.
  EXPECT_EQ(Num(" - 5"), Int(0));
  // No mantissa digit: 0, whatever exponent follows.
  for (const char* text : {".", ".E364", "-.E99", "E364", ".E-5", "+.E"}) EXPECT_EQ(Num(text), Int(0)) << text;
  // The exponent is consumed but raises no error, unlike that of 0E50, where a digit comes first.
  EXPECT_EQ(Read(".E364").length, 5u);
}

TEST(ReadDecimalNumber, AnyTextReadsWithinItsBounds) {
  std::mt19937_64 rng(11);
  const char alphabet[] = "0123456789.E+-e &";
  for (int i = 0; i < 100000; ++i) {
    std::vector<uint8_t> text(rng() % 24);
    // The -1 keeps the string's closing zero out of the draw.
    for (auto& c : text) c = uint8_t(alphabet[rng() % (sizeof alphabet - 1)]);
    try {
      DecimalReadResult r = ReadDecimalNumber(text.data(), text.size());
      ASSERT_LE(r.length, text.size());
      ValueOfText(text.data(), text.size());
    } catch (const BasicError& e) {
      // Too big is the one error that text may raise.
      ASSERT_EQ(e.number, err::kTooBig);
    }
  }
}

}  // namespace
}  // namespace lum::test
