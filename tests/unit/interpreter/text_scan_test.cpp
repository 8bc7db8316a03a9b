#include "interpreter/exec/text_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"

namespace lum {
namespace {

constexpr uint16_t kStart = 0x1000;

class TextScan : public ::testing::Test {
 protected:
  TextScan() : memory(0x10000, 0), ws(memory.data()) {}
  void Put(std::vector<uint8_t> bytes) { std::memcpy(ws.At(kStart), bytes.data(), bytes.size()); }

  std::vector<uint8_t> memory;
  Workspace ws;
};

constexpr uint8_t kWhile[] = {token::kExtension, token::ext::kWhile};
constexpr uint8_t kEndwhile[] = {token::kExtension, token::ext::kEndwhile};

TEST_F(TextScan, EndwhileSearchPassesNestedLoopsQuotesAndLineNumbers) {
  // "1" WHILE ENDWHILE "<ENDWHILE bytes>" CR | line 0xC4FF: ENDWHILE ENDWHILE CR | end marker
  Put({'1', kWhile[0], kWhile[1], kEndwhile[0], kEndwhile[1], '"', kEndwhile[0], kEndwhile[1], '"', 0x0D,
       9, 0xFF, 0xC4, kEndwhile[0], kEndwhile[1], kEndwhile[0], kEndwhile[1], 0x0D, 0});
  const EndwhileSearch found = FindMatchingEndwhile(ws, kStart);
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.position, kStart + 15);
  const EndwhileSearch missing = FindMatchingEndwhile(ws, uint16_t(kStart + 17));
  EXPECT_FALSE(missing.found);
}

TEST_F(TextScan, ElseAndStatementEndsSkipQuotedText) {
  Put({'"', token::kElse, ':', '"', ':', token::kElse, 0x0D});
  EXPECT_EQ(FindElseOrLineEnd(ws, kStart), kStart + 5);
  EXPECT_EQ(FindStatementEnd(ws, kStart), kStart + 4);
  Put({'"', 'x', 0x0D, token::kElse});  // an open quote ends at the line's end
  EXPECT_EQ(FindElseOrLineEnd(ws, kStart), kStart + 2);
}

TEST_F(TextScan, CommasAreCountedUpToTheStatementEnd) {
  Put({'1', ',', '"', ',', '"', ',', '3', token::kElse, ',', 0x0D});
  EXPECT_EQ(SkipCommas(ws, kStart, 2).position, kStart + 6);
  EXPECT_TRUE(SkipCommas(ws, kStart, 2).found);
  EXPECT_FALSE(SkipCommas(ws, kStart, 3).found);
}

TEST_F(TextScan, TextWithoutALineEndIsAnErrorNotAHang) {
  std::memset(memory.data(), 'A', memory.size());
  try {
    FindLineEnd(ws, kStart);
    FAIL();
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, err::kSyntax);
  }
  std::memset(memory.data(), 0x0D, memory.size());  // every "line" has length 13
  EXPECT_FALSE(FindMatchingEndwhile(ws, kStart).found);
}

}  // namespace
}  // namespace lum
