// Tokenising a line and printing it back as LIST does gives the line again,
// for lines written with every keyword in full under its first name.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/core/token_printer.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"

namespace lum {
namespace {

// Undoes TokeniseText one byte at a time. Text between quotes is copied as it stands, a
// line-number group is decoded to decimal, an extension token takes its second byte along, and
// every other byte, plain characters included, goes through TokenText.
std::string Detokenise(std::span<const uint8_t> text) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = text[i];
    // The flag flips before it is tested, so the opening quote is copied here while the closing
    // one goes through TokenText, which must give it back unchanged.
    if (b == '"') quoted = !quoted;
    if (quoted) {
      out += char(b);
    } else if (b == token::kLineNumber) {
      out += std::to_string(DecodeLineNumber(&text[i + 1]));
      // Skips the three bytes after the marker, and the loop's own step then passes the marker. 8D
      // 54 4A 40 prints 10 and reading goes on four bytes later.
      i += 3;
    } else if (b == token::kExtension) {
      out += ExtensionTokenText(text[++i]);
    } else {
      out += TokenText(b);
    }
  }
  return out;
}

std::string RoundTrip(const std::string& line) {
  std::array<uint8_t, 256> out{};
  const size_t n = TokeniseText({reinterpret_cast<const uint8_t*>(line.data()), line.size()}, 0, true, out);
  return Detokenise(std::span<const uint8_t>(out).first(n));
}

// No line here puts 0 or leading zeros where a line number is tokenised, because the group keeps
// only the value and those digits would not come back.
TEST(RoundTrip, TypicalLines) {
  const char* const lines[] = {
      "PRINT \"Hello, world\";TAB(10);X%",
      "FOR I%=1 TO 10 STEP 2:PRINT I%:NEXT",
      "IF A$=\"Y\" THEN 100 ELSE 200",
      "ON X GOTO 10,20,30 ELSE PRINT \"none\"",
      "ON ERROR PRINT REPORT:END",
      "REPEAT X=X+1:UNTIL X>10 OR INKEY(0)=32",
      "DEF PROCdraw(x,y):MOVE x,y:DRAW x+10,y:ENDPROC",
      "DEF FNsq(a)=a*a",
      "X=FNsq(3)+SQR(16)-ABS(-2) DIV 3 MOD 2",
      "TIME=0:PAGE=&1900:HIMEM=HIMEM-256:LOMEM=TOP",
      "PTR#F%=EXT#F%:CLOSE#F%",
      "REM PRINT GOTO 10 this stays",
      "DATA 1,2,PRINT,\"x\"",
      "*CAT PRINT",
      "A$=LEFT$(B$,2)+MID$(B$,3,1)+RIGHT$(B$,1)+STRING$(3,\"-\")+CHR$(65)+STR$(X)",
      "X=INSTR(A$,\"b\")+LEN(A$)+ASC(A$)+VAL(\"3\")+EVAL(\"1+2\")",
      "WHILE X<10:X=X+1:ENDWHILE",
      "OSCLI \"DIR\":SHELL:BEEP:PLAY \"C\"",
      "P%=VARPTR(X)+PEEK(0)+DEEK(2)+WEEK(4):POKE 0,1:DOKE 0,1:WOKE 0,1",
      "GOSUB 1000:RETURN",
      "RESTORE 500:READ X:TRACE 65535",
      "COLOUR 1:GCOL 0,1:PLOT 69,0,0:VDU 7:MODE 1:CLS:CLG",
      "ENVELOPE 1,2,3:SOUND 1,-15,53,20",
      "INPUT \"Name\";N$:LINE INPUT L$",
      "X=GET:A$=GET$:A$=INKEY$(10)",
      "PRINT TRUE,FALSE,PI,RND(6),COUNT,POS,VPOS,ERR,ERL",
      "X=-1 AND &FF EOR 3:Y=NOT X",
      "X=_a+`b+lowercase_name",
      "HELP DIV:HELP WHILE:BYE",
      "LIST 10,20:DELETE 10,20:AUTO 100,10:RENUMBER",
      "X=1:  TIME=5",
  };
  for (const char* line : lines) EXPECT_EQ(RoundTrip(line), line);
}

TEST(RoundTrip, RandomWordSequences) {
  // Words separated so that no two merge into another keyword.
  const char* const words[] = {"PRINT", "X", "GOTO 10", "\"str PRINT\"", "AND", "ABS", "FOR", "TO",
                               "STEP", "NEXT", "TIME", "PI", "WIDTH", "ENDPROC", "GET$", "a1",
                               "WHILE", "BYE", "1.5", "&7F", "=", "+", "(", ")", ";", "FNx", "PROCy"};
  std::mt19937 rng(99);
  for (int i = 0; i < 2000; ++i) {
    std::string line;
    // At most twelve words of up to 11 characters with 11 separators make 143 characters, so no
    // line here comes near the line space limit.
    const int count = 1 + rng() % 12;
    for (int w = 0; w < count; ++w) {
      // A colon starts a new statement and a blank does not, so TIME is met in both its token
      // forms, and both must print as the same word.
      if (w) line += rng() % 2 ? " " : ":";
      line += words[rng() % std::size(words)];
    }
    EXPECT_EQ(RoundTrip(line), line);
  }
}

TEST(TokeniseFuzz, RandomBytesStayInsideTheirBuffers) {
  std::mt19937 rng(4242);
  std::array<uint8_t, 256> out{};
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> source(rng() % 300);
    // Two bytes in three are drawn from 0x20 to 0x7F, so that keywords, digits and quotes turn up.
    // The rest may be anything, tokens and carriage returns included.
    for (auto& b : source) b = uint8_t(rng() % 3 ? 0x20 + rng() % 0x60 : rng());
    const uint8_t page_offset = uint8_t(rng() % 4 ? 0 : rng());
    try {
      const size_t n = TokeniseText(source, page_offset, rng() % 2, out);
      ASSERT_LE(page_offset + n, size_t(kLineSpaceLimit - 1));
    } catch (const BasicError& e) {
      ASSERT_TRUE(e.number == err::kNoRoom || e.number == err::kTooBig) << int(e.number);
    }
  }
}

}  // namespace
}  // namespace lum
