/*
 * Checks the keyword tables as entries and as raw bytes, then takes them both ways: names through
 * the tokeniser to tokens, and tokens back to text. A main keyword becomes one token byte, an
 * extension keyword 0xFF and a token byte. The last five main entries lie after WIDTH, where
 * matching stops, so the tests that depend on matching use the first 122 of 127.
 */
#include "interpreter/core/keyword_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "interpreter/core/token_printer.h"
#include "interpreter/core/tokeniser.h"

namespace lum {
namespace {

std::string AsText(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(KeywordTables, HoldTheirEntriesInTheStoredLayout) {
  ASSERT_EQ(MainKeywords().size(), 127u);
  ASSERT_EQ(ExtensionKeywords().size(), 33u);
  const std::string main = AsText(KeywordTableBytes());
  // Each name follows its token byte. The literals are split so that a letter such as the A of AND
  // is not read as part of the hex escape.
  EXPECT_EQ(main.substr(0, 9), "\x80" "AND\x94" "ABS\x95");
  // The length 25 is given because the zero bytes after BGET and BPUT would otherwise end the C
  // string.
  EXPECT_NE(main.find("\x9A" "BGET\x00\xD5" "BPUT\x00\xFB" "COLOUR\xFB" "COLOR", 0, 25), std::string::npos);
  EXPECT_NE(main.find(std::string("\xFE" "WIDTH\xD3" "HIMEM\xD2" "LOMEM\xD0" "PAGE\xCF" "PTR\xD1" "TIME\x01" "Missing ")),
            std::string::npos);
  EXPECT_EQ(main.substr(main.size() - 9), "\x08 space\xFF\xFF");
  const std::string ext = AsText(ExtensionKeywordTableBytes());
  EXPECT_EQ(ext.substr(0, 9), "\xCF" "BEEP\xD4" "BYE");
  EXPECT_EQ(ext.substr(ext.size() - 7), "\xCB" "WOKE\xFF\xFF");
}

TEST(KeywordTables, MatchingStopsAfterWidth) {
  const std::string matchable = AsText(MatchableKeywordBytes());
  EXPECT_EQ(matchable.substr(matchable.size() - 6), "\xFE" "WIDTH");
  EXPECT_EQ(KeywordTableBytes().first(matchable.size()).size(), matchable.size());
}

TEST(KeywordTables, FirstLettersAscendWhereMatchingWalks) {
  auto ascending = [](auto entries) {
    for (size_t i = 1; i < entries.size(); ++i)
      if (entries[i].name[0] < entries[i - 1].name[0]) return false;
    return true;
  };
  // HIMEM comes after WIDTH, so the whole table would not ascend.
  EXPECT_TRUE(ascending(MainKeywords().first(122)));
  EXPECT_TRUE(ascending(ExtensionKeywords()));
}

TEST(KeywordTables, EveryKeywordTokenisesToItsToken) {
  for (const KeywordEntry& e : MainKeywords().first(122)) {
    std::array<uint8_t, 256> out{};
    const std::string text = std::string("X=") + std::string(e.name);
    const size_t n = TokeniseText(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                                  0, false, out);
    ASSERT_GE(n, 3u) << e.name;
    EXPECT_EQ(out[2], e.token) << e.name;
    // Exactly three bytes, X, = and the token, show that the whole name was taken and no letters
    // were left over.
    EXPECT_EQ(n, 3u) << e.name;
  }
  for (const KeywordEntry& e : ExtensionKeywords()) {
    std::array<uint8_t, 256> out{};
    const size_t n = TokeniseText(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(e.name.data()), e.name.size()), 0, true, out);
    ASSERT_EQ(n, 2u) << e.name;
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], e.token) << e.name;
  }
}

TEST(TokenText, PrintsTheFirstNameOfEachToken) {
  std::set<uint8_t> seen;
  // The insert succeeds only for the first entry with a given token, so COLOR, which follows
  // COLOUR with the same 0xFB, is not compared.
  for (const KeywordEntry& e : MainKeywords())
    if (seen.insert(e.token).second) {
      EXPECT_EQ(TokenText(e.token), e.name) << int(e.token);
    }
  EXPECT_EQ(seen.size(), 127u - 1 - 5 + 5);  // COLOR shares COLOUR's token
  EXPECT_EQ(TokenText(0xFB), "COLOUR");
  EXPECT_EQ(TokenText(0xD1), "TIME");
  EXPECT_EQ(TokenText(0xCF), "PTR");
  EXPECT_EQ(TokenText(0x8D), "");
  EXPECT_EQ(TokenText(0xFF), "");
  EXPECT_EQ(TokenText(0x00), "");
  EXPECT_EQ(TokenText(0x09), "");
  EXPECT_EQ(TokenText('A'), "A");
  EXPECT_EQ(TokenText(0x0A), "\n");
  EXPECT_EQ(TokenText(0x7F), "\x7F");
  // Markers count from 1 and the fragments from 0, so 0x05 prints the fragment at index 4,
  // "variable".
  for (uint8_t m = kFirstFragmentMarker; m <= kLastFragmentMarker; ++m)
    EXPECT_EQ(TokenText(m), MessageFragments()[m - 1]);
  EXPECT_EQ(TokenText(0x05), "variable");
}

TEST(TokenText, PrintsExtensionTokens) {
  EXPECT_EQ(ExtensionTokenText(0xD4), "BYE");
  EXPECT_EQ(ExtensionTokenText(0xC3), "WHILE");
  EXPECT_EQ(ExtensionTokenText(0x80), "VARPTR(");
  EXPECT_EQ(ExtensionTokenText(0x89), "WEEK");
  // The quote character serves as a token here, and its text keeps the quote after OSCLI.
  EXPECT_EQ(ExtensionTokenText('"'), "OSCLI\"");
  EXPECT_EQ(ExtensionTokenText(0x90), "");
  for (const KeywordEntry& e : ExtensionKeywords())
    if (e.token != 0xD4) {
      EXPECT_EQ(ExtensionTokenText(e.token), e.name);
    }
}

}  // namespace
}  // namespace lum
