/*
 * Checks the tokeniser against exact stored bytes, from whole lines down to single line-number
 * groups and keyword matches. Most line tests go through one helper that tokenises into a local
 * buffer and returns only the bytes written, while expected bytes are pieced together from text
 * and token values. The tests on a 64K Workspace cover what a separate buffer cannot show:
 * addresses that wrap, output written over its own source, and text without a carriage return.
 * Limits are tested on both sides, at the last line that fits and the first that does not.
 */
#include "interpreter/core/tokeniser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/core/code_image.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/keyword_tables.h"

namespace lum {
namespace {

using Bytes = std::vector<uint8_t>;

// The result starts at the first byte written whatever page_offset is, as the offset counts only
// towards the line space limit. The text needs no carriage return, since its end closes the line
// too.
Bytes Tok(std::string_view text, bool statement_start = true, uint8_t page_offset = 0) {
  std::array<uint8_t, 256> out{};
  const std::span<const uint8_t> source(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  const size_t n = TokeniseText(source, page_offset, statement_start, out);
  return Bytes(out.begin(), out.begin() + n);
}

// Builds expected bytes from text pieces and token bytes.
struct B {
  // Both constructors convert implicitly, so a list given to Cat can mix {0xEE} for token bytes
  // with " X " for characters.
  Bytes bytes;
  B(std::initializer_list<int> v) : bytes(v.begin(), v.end()) {}
  B(const char* s) : bytes(s, s + strlen(s)) {}
};
Bytes Cat(std::initializer_list<B> parts) {
  Bytes out;
  for (const B& p : parts) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
  return out;
}
// Gives all four bytes, marker included. They come from EncodeLineNumber itself, so cases built on
// this prove where a group is placed, while the cases with literal bytes prove what is in it.
Bytes Group(uint16_t n) {
  auto g = EncodeLineNumber(n);
  return Bytes(g.begin(), g.end());
}
B G(uint16_t n) {
  // B has no default constructor, so the empty braces choose the list constructor with no values.
  B b{};
  b.bytes = Group(n);
  return b;
}

// With statement_start false the text is taken as the middle of a statement, which makes TIME 0x91
// instead of 0xD1.
struct Case {
  const char* text;
  Bytes expected;
  bool statement_start = true;
};

class TokeniseCases : public ::testing::TestWithParam<Case> {};

TEST_P(TokeniseCases, GivesTheStoredBytes) {
  const Case& c = GetParam();
  EXPECT_EQ(Tok(c.text, c.statement_start), c.expected) << c.text;
}

// GoogleTest wants unique names made of letters, digits and underscores. The index keeps apart
// cases whose text is the same, such as the two for TIME=0, and the other characters are dropped:
// GOTO 100 becomes 0_GOTO100.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::to_string(info.index) + "_";
  // The cast matters for the case that starts with byte 0xF1: where char is signed it would be
  // negative, which isalnum does not accept.
  for (const char* p = info.param.text; *p; ++p)
    if (std::isalnum(uint8_t(*p))) name += *p;
  return name;
}

// Neighbouring cases differ in one condition. Numbers become groups after GOTO, THEN or TRACE but
// stay digits after LIST and AUTO, and GOTO 0 stores no group at all. PAGE and TIME take 0xD0 and
// 0xD1 at the start of a statement, also after THEN, ELSE or REPEAT, and 0x90 and 0x91 elsewhere.
// TIMER and PIE stay names, yet PRINTA splits into a token and A. Names after PROC and FN are left
// alone. Bytes that are tokens already are kept and still act: 0xE5 makes the 10 after it a group.
INSTANTIATE_TEST_SUITE_P(
    Part, TokeniseCases,
    ::testing::Values(
        Case{"GOTO 100", {0xE5, 0x20, 0x8D, 0x44, 0x64, 0x40}},
        Case{"ON X GOTO 10,20,30", Cat({{0xEE}, " X ", {0xE5}, " ", G(10), ",", G(20), ",", G(30)})},
        Case{"ON X GOSUB 100, 200", Cat({{0xEE}, " X ", {0xE4}, " ", G(100), ", ", G(200)})},
        Case{"GOTO X", Cat({{0xE5}, " X"})},
        Case{"GOTO 0", {0xE5, 0x20}},
        Case{"GOTO   10", Cat({{0xE5}, "   ", G(10)})},
        Case{"GOTO10:PRINT", Cat({{0xE5}, G(10), ":", {0xF1}})},
        Case{"GOTO 65535", {0xE5, 0x20, 0x8D, 0x68, 0x7F, 0x7F}},
        Case{"RESTORE 10", Cat({{0xF7}, " ", G(10)})},
        Case{"TRACE 1000", Cat({{0xFC}, " ", G(1000)})},
        Case{"IF X THEN 100 ELSE 200", Cat({{0xE7}, " X ", {0x8C}, " ", G(100), " ", {0x8B}, " ", G(200)})},
        Case{"LIST 100,200", Cat({{0xC9}, " 100,200"})},
        Case{"AUTO 10", Cat({{0xC6}, " 10"})},
        Case{"PRINT \"PRINT GOTO 10\"", Cat({{0xF1}, " \"PRINT GOTO 10\""})},
        Case{"PRINT \"a\";TIME", Cat({{0xF1}, " \"a\";", {0x91}})},
        Case{"REM PRINT:TIME=1", Cat({{0xF4}, " PRINT:TIME=1"})},
        Case{"DATA PRINT,GOTO 10", Cat({{0xDC}, " PRINT,GOTO 10"})},
        Case{"*CAT PRINT", Cat({"*CAT PRINT"})},
        Case{"X=1: *CAT", Cat({"X=1: *CAT"})},
        Case{"X=2*PI", Cat({"X=2*", {0xAF}})},
        Case{"TIME=0", Cat({{0xD1}, "=0"})},
        Case{"X=TIME", Cat({"X=", {0x91}})},
        Case{"X=1:TIME=0", Cat({"X=1:", {0xD1}, "=0"})},
        Case{"X=1:  PAGE=0", Cat({"X=1:  ", {0xD0}, "=0"})},
        Case{"IF X THEN HIMEM=1 ELSE LOMEM=2", Cat({{0xE7}, " X ", {0x8C}, " ", {0xD3}, "=1 ", {0x8B}, " ", {0xD2}, "=2"})},
        Case{"PTR#5=0", Cat({{0xCF}, "#5=0"})},
        Case{"ON ERROR TIME=0", Cat({{0xEE}, " ", {0x85}, " ", {0xD1}, "=0"})},
        Case{"REPEAT TIME=0", Cat({{0xF5}, " ", {0xD1}, "=0"})},
        Case{"TIMER=1", Cat({"TIMER=1"})},
        Case{"TIME$=\"x\"", Cat({{0xD1}, "$=\"x\""})},
        Case{"ENDX=1", Cat({"ENDX=1"})},
        Case{"END:", Cat({{0xE0}, ":"})},
        Case{"X=PIE", Cat({"X=PIE"})},
        Case{"PRINTA", {0xF1, 'A'}},
        Case{"print", Cat({"print"})},
        Case{"X=va+variable", Cat({"X=va+variable"})},
        Case{"P.X", {0xF1, 'X'}},
        Case{"PA.", {0xD0}},
        Case{"X=PA.", Cat({"X=", {0x90}})},
        Case{"E.", {0xE1}},
        Case{"END.", {0xE1}},
        Case{"C.", {0xFB}},
        Case{"WH.", {0xFF, 0xC3}},
        Case{"ATOTAL", Cat({"ATOTAL"})},
        Case{"X=TOTAL", Cat({"X=", {0xB8}, "TAL"})},
        Case{"X=TOP", Cat({"X=", {0xB8}, "P"})},
        Case{"X=&FFAND", Cat({"X=&FFAND"})},
        Case{"X=&FF AND 1", Cat({"X=&FF ", {0x80}, " 1"})},
        Case{"X=&1G", Cat({"X=&1G"})},
        Case{"X$=GET$", Cat({"X$=", {0xBE}})},
        Case{"X=GET", Cat({"X=", {0xA5}})},
        Case{"X=INKEY$", Cat({"X=", {0xBF}})},
        Case{"X=INKEY(0)", Cat({"X=", {0xA6}, "(0)"})},
        Case{"X=INT(1)+INSTR(A$,B$)", Cat({"X=", {0xA8}, "(1)+", {0xA7}, "A$,B$)"})},
        Case{"PROCPRINT", Cat({{0xF2}, "PRINT"})},
        Case{"X=FNTIME", Cat({"X=", {0xA4}, "TIME"})},
        Case{"COLOR 1", Cat({{0xFB}, " 1"})},
        Case{"BYE", {0xFF, 0xD4}},
        Case{"QUIT", {0xFF, 0xD4}},
        Case{"SYSTEM", {0xFF, 0xD4}},
        Case{"WHILE X:ENDWHILE", Cat({{0xFF, 0xC3}, " X:", {0xFF, 0xC4}})},
        Case{"P%=VARPTR(X)", Cat({"P%=", {0xFF, 0x80}, "X)"})},
        Case{"OSCLI \"CAT\"", Cat({{0xFF, 0xC2}, " \"CAT\""})},
        Case{"X=_A+`B", Cat({"X=_A+`B"})},
        Case{"\xF1\xE5 10", {0xF1, 0xE5, 0x20, 0x8D, 0x54, 0x4A, 0x40}},
        Case{"TIME", {0x91}, false},
        Case{"TIME=0", Cat({{0x91}, "=0"}), false}),
    CaseName);

// The carriage return is not stored and nothing after it is read, so only the PRINT token comes
// out.
TEST(Tokenise, StopsAtTheCarriageReturn) {
  EXPECT_EQ(Tok("PRINT\rGOTO 10"), Bytes{0xF1});
  EXPECT_EQ(Tok(""), Bytes{});
}

TEST(Tokenise, LineSpaceAt252Bytes) {
  const std::string ok = "REM" + std::string(250, 'x');  // 1 + 250 = 251 bytes
  EXPECT_EQ(Tok(ok).size(), 251u);
  try {
    Tok(ok + "x");
    FAIL() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 0);
    EXPECT_EQ(e.message, MessageOffset(Msg::LineSpace));
  }
  // Measured from the destination's place in its page.
  EXPECT_EQ(Tok(std::string(123, 'x'), true, 128).size(), 123u);
  // 128 + 124 = 252 is one past the last end allowed, although the buffer itself has room for far
  // more.
  EXPECT_THROW(Tok(std::string(124, 'x'), true, 128), BasicError);
}

// What counts is the bytes stored, not the digits read. After 247 blanks two plain digits would
// end at 250, but the four-byte group ends at 252 and is refused.
TEST(Tokenise, LineNumberGroupCountsInFull) {
  const std::string go = "GOTO" + std::string(246, ' ') + "10";  // E5, 246 blanks, group: 251 bytes
  EXPECT_EQ(Tok(go).size(), 251u);
  EXPECT_THROW(Tok("GOTO" + std::string(247, ' ') + "10"), BasicError);  // the group ends at 252
}

TEST(Tokenise, LineNumbersOf65536AndMoreAreTooBig) {
  // The last text shows that each number of a list is checked, not just the first.
  for (const char* text : {"GOTO 65536", "GOSUB 100000", "GOTO 10,99999"}) {
    try {
      Tok(text);
      FAIL() << text;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, err::kTooBig) << text;
      EXPECT_EQ(e.message, ErrorMessageOffset(err::kTooBig));
    }
  }
  EXPECT_EQ(Tok("GOTO 00010"), Cat({{0xE5}, " ", G(10)}));
}

// Decoding 1000 by hand: in 0x64, bits 4-5 are 2 and bits 2-3 are 1, so the low byte is 0x68 ^
// 0x80 = 0xE8 and the high byte 0x43 ^ 0x40 = 3, which gives 0x3E8.
TEST(LineNumbers, ExamplesEncode) {
  using A = std::array<uint8_t, 4>;
  EXPECT_EQ(EncodeLineNumber(10), (A{0x8D, 0x54, 0x4A, 0x40}));
  EXPECT_EQ(EncodeLineNumber(100), (A{0x8D, 0x44, 0x64, 0x40}));
  EXPECT_EQ(EncodeLineNumber(1000), (A{0x8D, 0x64, 0x68, 0x43}));
  EXPECT_EQ(EncodeLineNumber(65535), (A{0x8D, 0x68, 0x7F, 0x7F}));
}

TEST(LineNumbers, EveryNumberRoundTripsWithinSafeBytes) {
  // The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and the loop
  // would not end.
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    const auto g = EncodeLineNumber(uint16_t(n));
    // Within 0x40 to 0x7F a body byte cannot be mistaken for a carriage return, a quote or a
    // token. The marker at index 0 lies outside that range and is not tested.
    for (int i = 1; i < 4; ++i) ASSERT_TRUE(g[i] >= 0x40 && g[i] <= 0x7F) << n;
    ASSERT_EQ(DecodeLineNumber(&g[1]), n);
  }
}

// A program may poke any bytes after the token: the decoding takes the top
// bits of the low and high byte from bits 4-5 and 2-3 of the first byte,
// whatever the bytes are.
TEST(LineNumbers, AnyBytesDecodeByTheBitRule) {
  for (uint32_t b0 = 0; b0 < 256; ++b0) {
    for (uint32_t b1 = 0; b1 < 256; ++b1) {
      // Steps of 17 give 0x00, 0x11 and so on to 0xFF, which covers every pair of top bits with 16
      // values instead of 256.
      for (uint32_t b2 = 0; b2 < 256; b2 += 17) {
        const uint8_t g[3] = {uint8_t(b0), uint8_t(b1), uint8_t(b2)};
        const uint32_t low = b1 ^ ((b0 >> 4 & 3) << 6), high = b2 ^ ((b0 >> 2 & 3) << 6);
        ASSERT_EQ(DecodeLineNumber(g), low | high << 8) << b0 << " " << b1 << " " << b2;
      }
    }
  }
}

TEST(LineNumbers, WorkspaceFormsWrapAtTheSegmentEnd) {
  std::vector<uint8_t> mem(0x10000);
  Workspace ws(mem.data());
  // The marker goes to 0xFFFE and the body to 0xFFFF, 0x0000 and 0x0001, so writing and reading
  // must both wrap.
  EncodeLineNumber(ws, 1234, 0xFFFE);
  EXPECT_EQ(mem[0xFFFE], 0x8D);
  EXPECT_EQ(DecodeLineNumber(ws, 0xFFFF), 1234);
}

// A match yields the token and the number of characters used, with the '.' of an abbreviation
// counted. It knows nothing of statement starts, so TIME is 0x91 here and the change to 0xD1 is
// made outside the match.
TEST(MatchKeyword, TableOrderDecides) {
  auto match = [](std::string_view text) {
    auto m = MatchKeyword(MatchableKeywordBytes(),
                          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // No match becomes -1, which no token byte can equal.
    return m ? std::pair<int, size_t>(m->token, m->length) : std::pair<int, size_t>(-1, 0);
  };
  EXPECT_EQ(match("ENDPROC"), std::make_pair(0xE1, size_t(7)));
  EXPECT_EQ(match("END"), std::make_pair(0xE0, size_t(3)));
  EXPECT_EQ(match("GET$"), std::make_pair(0xBE, size_t(4)));
  EXPECT_EQ(match("GETX"), std::make_pair(0xA5, size_t(3)));
  EXPECT_EQ(match("INKEY$"), std::make_pair(0xBF, size_t(6)));
  EXPECT_EQ(match("INKEY"), std::make_pair(0xA6, size_t(5)));
  EXPECT_EQ(match("INT"), std::make_pair(0xA8, size_t(3)));
  EXPECT_EQ(match("INSTR("), std::make_pair(0xA7, size_t(6)));
  EXPECT_EQ(match("PRINT."), std::make_pair(0xF1, size_t(5)));  // whole word: the '.' is not taken
  EXPECT_EQ(match("PR."), std::make_pair(0xF1, size_t(3)));
  EXPECT_EQ(match("TIME"), std::make_pair(0x91, size_t(4)));   // end of text reads as CR
  EXPECT_EQ(match("X"), std::make_pair(-1, size_t(0)));
  EXPECT_EQ(match("a"), std::make_pair(-1, size_t(0)));
  EXPECT_EQ(match("."), std::make_pair(-1, size_t(0)));
}

TEST(Tokenise, InPlaceGivesTheSameTextAsACopy) {
  std::vector<uint8_t> mem(0x10000);
  Workspace ws(mem.data());
  // Each one-digit number grows to four bytes, so 27 characters become 50 bytes. Writing passes
  // the reading place at the second number, and source text not yet read must survive that.
  const std::string line = "ON X GOTO 1,2,3,4,5,6,7,8,9\r";
  std::copy(line.begin(), line.end(), mem.begin() + 0x200);
  const uint16_t end = Tokenise(ws, 0x200, 0x200, false);
  const Bytes expected = Tok(line, false);
  EXPECT_EQ(Bytes(mem.begin() + 0x200, mem.begin() + end), expected);
}

TEST(Tokenise, SourceWithoutCarriageReturnEndsAtTheSegment) {
  std::vector<uint8_t> mem(0x10000, ' ');
  Workspace ws(mem.data());
  EXPECT_THROW(Tokenise(ws, 0x200, 0x300, true), BasicError);  // blanks fill the line: LINE space
  std::fill(mem.begin(), mem.end(), '0');
  // The zeros add up to line number 0, which is never too big and stores nothing, so only the GOTO
  // byte remains and the end is 0x301.
  mem[0x300] = 0xE5;  // GOTO then 64K of zeros: consumed, nothing written
  EXPECT_EQ(Tokenise(ws, 0x300, 0x300, true), 0x301);
}

}  // namespace
}  // namespace lum
