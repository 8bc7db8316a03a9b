#include "interpreter/core/byte_moves.h"

#include <gtest/gtest.h>

#include <vector>

namespace lum {
namespace {

// The byte loop the moves stand for.
void ForwardLoop(std::vector<uint8_t>& m, uint16_t to, uint16_t from, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) m[uint16_t(to + i)] = m[uint16_t(from + i)];
}

std::vector<uint8_t> Pattern() {
  std::vector<uint8_t> m(0x10000);
  for (size_t i = 0; i < m.size(); ++i) m[i] = uint8_t(i * 7 + (i >> 8));
  return m;
}

TEST(ByteMoves, CopyForwardGivesTheBytesOfTheByteLoop) {
  struct Case {
    uint16_t to, from;
    uint32_t n;
  };
  const Case cases[] = {
      {0x2000, 0x1000, 255},  // apart
      {0x1000, 0x1010, 255},  // overlapping, destination below: memmove's bytes
      {0x1010, 0x1000, 255},  // overlapping, destination above: the start repeats
      {0x1001, 0x1000, 200},  // one byte smeared over the lot
      {0xFFF0, 0x1000, 40},   // destination wraps
      {0x1000, 0xFFF0, 40},   // source wraps
      {0x0008, 0xFFF8, 40},   // both overlap across the wrap
      {0x3000, 0x3000, 10},   // onto itself
      {0x3000, 0x4000, 0},    // nothing
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> expected = Pattern(), actual = Pattern();
    ForwardLoop(expected, c.to, c.from, c.n);
    CopyBytesForward(Workspace(actual.data()), c.to, c.from, c.n);
    EXPECT_EQ(actual, expected) << std::hex << c.to << " <- " << c.from << " n " << c.n;
  }
}

TEST(ByteMoves, ReadBytesWrapsAtTheSegmentEnd) {
  std::vector<uint8_t> m = Pattern();
  uint8_t out[32];
  ReadBytes(Workspace(m.data()), out, 0xFFF0, 32);
  for (uint16_t i = 0; i < 32; ++i) EXPECT_EQ(out[i], m[uint16_t(0xFFF0 + i)]);
  ReadBytes(Workspace(m.data()), out, 0x1234, 32);
  for (uint16_t i = 0; i < 32; ++i) EXPECT_EQ(out[i], m[0x1234 + i]);
}

}  // namespace
}  // namespace lum
