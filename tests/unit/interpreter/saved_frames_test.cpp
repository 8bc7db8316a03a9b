// A saved number goes back to its place in line when the place is a real
// that does not wrap; every frame must leave what the general restore
// leaves: the same Workspace bytes, wherever the place lies (also inside the
// frame itself, or across the segment's end), and the same stack top.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "interpreter/exec/saved_variables.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class SavedFrames : public Runtime {
 protected:
  static constexpr uint16_t kTop = 0x7000;
  // A number's frame at the stack top, and a pattern where its place is.
  void Frame(uint16_t address, uint8_t type, uint32_t value, uint8_t exponent) {
    for (uint16_t i = 0; i < 8; ++i) in.ws.SetByte(uint16_t(address + i), uint8_t(0xC3 + i));
    uint8_t* f = in.ws.At(kTop);
    const uint16_t tag = uint16_t(FrameTag::SavedVariable);
    std::memcpy(f, &tag, 2);
    std::memcpy(f + saved_frame::kAddress, &address, 2);
    f[saved_frame::kSizeByte] = exponent;
    f[saved_frame::kType] = type;
    const uint16_t high = uint16_t(value >> 16), low = uint16_t(value);
    std::memcpy(f + saved_frame::kHighWord, &high, 2);
    std::memcpy(f + saved_frame::kLowWord, &low, 2);
    in.stack_top = kTop;
  }
  std::vector<uint8_t> Bytes() const { return {in.ws.base(), in.ws.base() + 0x10000}; }
};

TEST_F(SavedFrames, TheInLineRestoreLeavesWhatTheGeneralOneLeaves) {
  std::vector<uint16_t> places = {0x3000, 0x3001, uint16_t(kTop - 5), uint16_t(kTop - 1)};
  for (uint16_t i = 0; i < saved_frame::kNumberSize; ++i) places.push_back(uint16_t(kTop + i));
  for (uint32_t a = 0xFFF6; a <= 0xFFFF; ++a) places.push_back(uint16_t(a));
  for (const uint16_t address : places) {
    for (const uint8_t type : {type::kReal, type::kInteger, type::kByte}) {
      for (const auto& [value, exponent] : {std::pair<uint32_t, uint8_t>{7, 0}, {0x80000000u, 0x81}, {0xDEADBEEF, 0x7F}}) {
        SCOPED_TRACE(::testing::Message() << "place " << address << " type " << int(type) << " exponent " << int(exponent));
        Frame(address, type, value, exponent);
        const std::vector<uint8_t> before = Bytes();
        RestoreNumberFrameInGeneral(in, in.ws.At(kTop));
        const std::vector<uint8_t> general = Bytes();
        const uint16_t general_top = in.stack_top;
        RestoreWorkspace(before);
        in.stack_top = kTop;
        RestoreNumberFrame(in, in.ws.At(kTop));
        EXPECT_EQ(in.stack_top, general_top);
        EXPECT_TRUE(Bytes() == general);
      }
    }
  }
}

// The save reads the place as LoadNumber reads it, and writes the frame's
// ten bytes below the stack top and nothing else.
TEST_F(SavedFrames, TheSaveWritesTheFrameOfWhatThePlaceHolds) {
  std::vector<uint16_t> places = {0x3000, 0x3001, uint16_t(kTop + 10), uint16_t(kTop + 12)};
  for (uint32_t a = 0xFFF6; a <= 0xFFFF; ++a) places.push_back(uint16_t(a));
  for (const uint16_t address : places) {
    for (const uint8_t type : {type::kReal, type::kInteger, type::kByte}) {
      SCOPED_TRACE(::testing::Message() << "place " << address << " type " << int(type));
      for (uint16_t i = 0; i < 8; ++i) in.ws.SetByte(uint16_t(address + i), uint8_t(0x91 + 7 * i));
      in.stack_top = uint16_t(kTop + saved_frame::kNumberSize);
      const VariableRef place{address, type};
      const NumericValue v = LoadNumber(in, place);
      std::vector<uint8_t> expected = Bytes();
      const uint8_t frame[saved_frame::kNumberSize] = {0x07,
                                                       0x56,
                                                       uint8_t(address),
                                                       uint8_t(address >> 8),
                                                       v.exponent,
                                                       type,
                                                       uint8_t(v.mantissa >> 16),
                                                       uint8_t(v.mantissa >> 24),
                                                       uint8_t(v.mantissa),
                                                       uint8_t(v.mantissa >> 8)};
      std::memcpy(expected.data() + kTop, frame, sizeof frame);
      PushSavedVariable(in, place);
      EXPECT_EQ(in.stack_top, kTop);
      EXPECT_TRUE(Bytes() == expected);
    }
  }
}

}  // namespace
}  // namespace lum::testing
