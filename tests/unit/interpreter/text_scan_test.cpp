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

// The word-at-a-time ELSE search against the byte loop it stands for, on
// random text with quotes, ELSE tokens and line ends anywhere, also where the
// scan runs past the end of the segment and wraps.
TEST_F(TextScan, ElseSearchGivesWhatTheByteLoopGives) {
  const auto byte_loop = [&](uint16_t p) {
    for (uint32_t n = 0; n < 0x30000; ++n) {
      const uint8_t b = ws.Byte(p);
      if (b == token::kElse || b == 0x0D) return int(p);
      if (b == '"') {
        ++p;
        while (ws.Byte(p) != '"' && ws.Byte(p) != 0x0D) ++p;
        if (ws.Byte(p) == '"') ++p;
        continue;
      }
      ++p;
    }
    return -1;
  };
  uint32_t seed = 12345;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  const uint8_t pieces[] = {'A', ' ', '"', token::kElse, 0x0D, ':', 0xFF, 0x8B ^ 0x80};
  for (int round = 0; round < 3000; ++round) {
    const uint16_t start = round % 3 == 0 ? uint16_t(0x10000 - (next() % 40)) : uint16_t(next() % 0x10000);
    const unsigned length = next() % 64;
    std::fill(memory.begin(), memory.end(), 'x');
    for (unsigned i = 0; i < length; ++i) ws.SetByte(uint16_t(start + i), pieces[(next() >> 8) % sizeof pieces]);
    ws.SetByte(uint16_t(start + length + (next() % 40)), 0x0D);
    ASSERT_EQ(int(FindElseOrLineEnd(ws, start)), byte_loop(start)) << "round " << round;
  }
}

// The wide raw search for a line end against the byte loop of one lap it
// stands for: quotes and ELSE do not matter, the search runs into the end of
// the segment and wraps, and a Workspace without a line end gives p back.
TEST_F(TextScan, RawLineEndGivesWhatTheByteLoopGives) {
  const auto byte_loop = [&](uint16_t p) {
    for (uint32_t n = 0; ws.Byte(p) != 0x0D && n < 0x10000; ++n) ++p;
    return p;
  };
  uint32_t seed = 777;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 600; ++round) {
    std::fill(memory.begin(), memory.end(), '"');
    const unsigned ends = round % 5 == 0 ? 0 : 1 + next() % 4;
    for (unsigned i = 0; i < ends; ++i) ws.SetByte(uint16_t(next() >> 8), 0x0D);
    for (unsigned i = 0; i < 50; ++i) ws.SetByte(uint16_t(next() >> 8), token::kElse);
    const uint16_t start = round % 3 == 0 ? uint16_t(0x10000 - (next() % 40)) : uint16_t(next() >> 8);
    ASSERT_EQ(FindRawLineEnd(ws, start), byte_loop(start)) << "round " << round;
  }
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
  // The wide ELSE search stops at the segment's end and leaves the rest to
  // the bounded byte loop, also when it starts on a 16-byte boundary.
  for (const uint16_t start : {kStart, uint16_t(0xFFF0), uint16_t(0)}) {
    try {
      FindElseOrLineEnd(ws, start);
      FAIL() << "from " << start;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, err::kSyntax);
    }
  }
  std::memset(memory.data(), 0x0D, memory.size());  // every "line" has length 13
  EXPECT_FALSE(FindMatchingEndwhile(ws, kStart).found);
}

}  // namespace
}  // namespace lum
