/*
 * Checks the arithmetic behind LEFT$, RIGHT$, MID$ and INSTR directly, with no interpreter
 * running. The slice functions get a text's length and counts, never the text, and answer with an
 * offset from 0 and a length. The search gets the bytes of both texts and answers with a position
 * from 1, or 0 for no match. Counts and starts pass through Low first, so the tables can hold
 * negative and large numbers as a program would write them.
 */
#include "interpreter/eval/string_slices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lum {
namespace {

// Counts as a program writes them, reduced to their low byte as the
// functions receive them.
constexpr uint8_t Low(int n) { return uint8_t(n); }

struct SliceCase {
  const char* what;
  Slice got;
  Slice want;
};

// Low turns -1 into 255, which is cut to the five characters there are, while 256 becomes 0 and
// 258 becomes 2. MID$ from 0 acts as from 1. An empty slice has offset 0 wherever it was asked
// for, so RIGHT$ 0 is {0, 0} and not {5, 0}.
TEST(StringSlices, LeftRightMidOnHello) {
  const SliceCase cases[] = {
      {"LEFT$ 2", LeftSlice(5, Low(2)), {0, 2}},
      {"LEFT$ 0", LeftSlice(5, Low(0)), {0, 0}},
      {"LEFT$ 9", LeftSlice(5, Low(9)), {0, 5}},
      {"LEFT$ -1", LeftSlice(5, Low(-1)), {0, 5}},
      {"LEFT$ 256", LeftSlice(5, Low(256)), {0, 0}},
      {"RIGHT$ 2", RightSlice(5, Low(2)), {3, 2}},
      {"RIGHT$ 0", RightSlice(5, Low(0)), {0, 0}},
      {"RIGHT$ 9", RightSlice(5, Low(9)), {0, 5}},
      {"RIGHT$ -1", RightSlice(5, Low(-1)), {0, 5}},
      {"MID$ 2", MidSlice(5, Low(2)), {1, 4}},
      {"MID$ 2,2", MidSlice(5, Low(2), Low(2)), {1, 2}},
      {"MID$ 0", MidSlice(5, Low(0)), {0, 5}},
      {"MID$ 5", MidSlice(5, Low(5)), {4, 1}},
      {"MID$ 6", MidSlice(5, Low(6)), {0, 0}},
      {"MID$ 9", MidSlice(5, Low(9)), {0, 0}},
      {"MID$ 258,2", MidSlice(5, Low(258), Low(2)), {1, 2}},
      {"MID$ 2,-1", MidSlice(5, Low(2), Low(-1)), {1, 4}},
      {"MID$ of empty", MidSlice(0, Low(1)), {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The lengths are bytes, so neither text may be longer than 255.
uint8_t Instr(const char* a, const char* b, int start) {
  return InstrPosition(reinterpret_cast<const uint8_t*>(a), uint8_t(strlen(a)),
                       reinterpret_cast<const uint8_t*>(b), uint8_t(strlen(b)), Low(start));
}

// A start of 0, or 256 after Low, searches from 1. An empty search text finds nothing.
TEST(StringSlices, InstrStartPositions) {
  struct {
    const char *a, *b;
    int start, want;
  } cases[] = {
      {"hello", "l", 1, 3},  {"hello", "l", 4, 4},  {"hello", "z", 1, 0},  {"hello", "", 1, 0},
      {"hello", "lo", 5, 0}, {"hello", "lo", 7, 0}, {"hello", "l", 0, 3},  {"hello", "lo", 4, 4},
      {"", "a", 1, 0},       {"aaa", "aa", 2, 2},   {"ab", "abc", 1, 0},   {"hello", "l", 256, 3},
      // First bytes that lead nowhere before the match, and matches at the very end.
      {"abababc", "abc", 1, 5}, {"aaab", "aab", 1, 2}, {"abcab", "ab", 2, 4}, {"xyzabc", "abc", 4, 4},
      {"xyzabc", "abc", 5, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Instr(c.a, c.b, c.start), c.want) << c.a << " / " << c.b << " from " << c.start;
  // The longest string: its last byte is reached, and nothing past it.
  const std::string longest = std::string(253, 'a') + "ab";
  EXPECT_EQ(Instr(longest.c_str(), "ab", 1), 254);
  EXPECT_EQ(Instr(longest.c_str(), "b", 255), 255);
  // The b at 255 matches, but the c would have to lie at 256, past the end.
  EXPECT_EQ(Instr(longest.c_str(), "bc", 1), 0);
}

}  // namespace
}  // namespace lum
