// RND on the five RandomState bytes, from the stated example state.
#include <gtest/gtest.h>

#include <array>

#include "interpreter/eval/random.h"
#include "number_test_helpers.h"

namespace lum::test {
namespace {

using State = std::array<uint8_t, 5>;
constexpr State kExample = {0x78, 0x56, 0x34, 0x12, 0x01};

TEST(Random, AdvanceGivesTheNextWord) {
  State s = kExample;
  // The result is the first four state bytes after the step, low byte first, as a signed number:
  // 0xCC7DA7FB.
  EXPECT_EQ(Rnd(s.data()), Int(-864180229));
  EXPECT_EQ(s, (State{0xFB, 0xA7, 0x7D, 0xCC, 0x01}));
}

TEST(Random, BracketedForms) {
  State s = kExample;
  EXPECT_EQ(Rnd(s.data(), Int(1)), Real(0x27FBCC7D, 0x7F));  // 0.656185895...
  s = kExample;
  // This agrees with the fraction above: 0.656 * 6 is 3.94, whose whole part plus 1 is 4.
  EXPECT_EQ(Rnd(s.data(), Int(6)), Int(4));
  s = kExample;
  // RND(0) makes its fraction from the state as it stands, without a step.
  EXPECT_EQ(Rnd(s.data(), Int(0)), Real(0x2CF02468, 0x7E));  // 0.33776964
  EXPECT_EQ(s, kExample);
  // A negative argument is cut to -5, returned, and stored as the new state.
  EXPECT_EQ(Rnd(s.data(), Num("-5.7")), Int(-5));
  EXPECT_EQ(s, (State{0xFB, 0xFF, 0xFF, 0xFF, 0x01}));
}

TEST(Random, KeepsTheSpareBitsOfByteFour) {
  // Only bit 0 of the fifth byte takes part; the upper seven must survive a step.
  State s = {0x78, 0x56, 0x34, 0x12, 0xF1};
  Rnd(s.data());
  EXPECT_EQ(s[4] & 0xFE, 0xF0);
  State zero = {0, 0, 0, 0, 0};
  EXPECT_EQ(Rnd(zero.data(), Int(1)), Int(0));
}

TEST(Random, RangeOfRndN) {
  State s = kExample;
  for (int i = 0; i < 2000; ++i) {
    int32_t v = Rnd(s.data(), Int(10)).integer();
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 10);
  }
  for (int i = 0; i < 2000; ++i) {
    NumericValue f = Rnd(s.data(), Int(1));
    // A true comparison gives -1.
    ASSERT_EQ(ApplyOperator(op::kLess, f, Int(1)), Int(-1));
    ASSERT_FALSE(f.is_negative());
  }
}

}  // namespace
}  // namespace lum::test
