// What a call leaves on the ProgramStack is visible below HIMEM, also when
// the room rule stops it half way: every push of a call must apply the rule
// in its own order and leave exactly its own bytes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "interpreter/exec/program_stack.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class ProcedureCallStack : public Runtime {};

constexpr uint8_t kUntouched = 0xAA;

// The pushes of PROCp(7) for "DEF PROCp(A)" with A = 0, lowest last, as the
// bytes they write (the frame's return position comes only once the
// parameters have passed, so it is left out).
struct Push {
  std::vector<int> bytes;  // -1: written, but not checked
};

TEST_F(ProcedureCallStack, NoRoomStopsAtTheSamePushWithTheSameBytes) {
  Store("10 DEF PROCp(A) ENDPROC");
  EXPECT_EQ(Run("A=0"), "");
  const uint16_t a = uint16_t(in.ws.vartop() - 5);  // A's value: the last record made
  EXPECT_EQ(Run("PROCp(7)"), "");                   // catalogues PROCp, so VARTOP stays put from here
  const std::vector<Push> pushes = {
      {{0x05, 0x50, -1, -1}},                                              // ProcFrame: tag, return position
      {{0x07, 0x56, a & 0xFF, a >> 8, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00}},  // A's saved value
      {{0x07, 0x00, 0x00, 0x00, 0x00}},                                    // the actual's value
      {{a & 0xFF, a >> 8}},                                                // its place
      {{0x05}},                                                            // its TypeCode
  };
  const uint16_t vartop = in.ws.vartop();
  for (uint16_t room = 250; room < 290; ++room) {
    const uint16_t himem = uint16_t(vartop + room);
    SCOPED_TRACE("HIMEM at VARTOP+" + std::to_string(room));
    std::memset(in.ws.At(uint16_t(himem - 40)), kUntouched, 40);
    in.ws.SetWord(ws::kHimem, himem);
    const std::string out = Run("PROCp(7)");
    // The model: each push in turn passes the room rule or ends the call.
    uint16_t top = himem;
    std::array<int, 40> expected;
    expected.fill(kUntouched);
    bool stopped = false;
    for (const Push& push : pushes) {
      const uint16_t n = uint16_t(push.bytes.size());
      if (uint32_t(vartop) + kStackRoomMargin >= uint32_t(top - n)) {
        stopped = true;
        break;
      }
      top = uint16_t(top - n);
      for (uint16_t i = 0; i < n; ++i) expected[size_t(top + i - (himem - 40))] = push.bytes[i];
    }
    EXPECT_EQ(out, stopped ? "\r\nNo room\r\n" : "");
    for (uint16_t i = 0; i < 40; ++i) {
      if (expected[i] < 0) continue;
      EXPECT_EQ(in.ws.Byte(uint16_t(himem - 40 + i)), expected[i]) << "at HIMEM-" << (40 - i);
    }
  }
  in.ws.SetWord(ws::kHimem, ws::kDefaultHimem);
}

}  // namespace
}  // namespace lum::testing
