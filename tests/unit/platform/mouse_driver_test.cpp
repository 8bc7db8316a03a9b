// The INT 33h driver: reset, show and hide, position and buttons in the
// driver's coordinates of each mode, setting the position, the host's
// reports, and the moment a program starts to use it.
#include "platform/bios/mouse_driver.h"

#include <gtest/gtest.h>

#include "platform/bios/rom_bios.h"
#include "platform/devices/keyboard_controller.h"

namespace pc {
namespace {

struct MouseRig {
  Machine machine{std::make_unique<VirtualClock>()};
  KeyboardController keys{machine};
  RomBios bios{machine, keys, 0};
  MouseDriver mouse{machine, bios.video().screen()};
  int used = 0;

  MouseRig() {
    mouse.SetInUse([this] { ++used; });
  }
  Registers Call(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax() = ax;
    r.cx() = cx;
    r.dx() = dx;
    machine.Interrupt(0x33, r);
    return r;
  }
  void Mode(uint8_t m) {
    Registers r;
    r.ax() = m;
    machine.Interrupt(0x10, r);
  }
};

TEST(MouseDriver, ResetTellsItIsThereAndCentresTheHiddenCursor) {
  MouseRig rig;
  const Registers r = rig.Call(0);
  EXPECT_EQ(r.ax(), 0xFFFF);
  EXPECT_EQ(r.bx(), 3);
  EXPECT_FALSE(rig.mouse.cursor_shown());
  const Registers state = rig.Call(3);
  EXPECT_EQ(state.cx(), 320);
  EXPECT_EQ(state.dx(), 96);  // 100 to the text cell's 8
  EXPECT_EQ(rig.used, 1);     // reading it is using it; the reset alone is not
  rig.Call(1);
  EXPECT_TRUE(rig.mouse.cursor_shown());
  rig.Call(1);  // shown once however often it is shown
  rig.Call(2);
  EXPECT_FALSE(rig.mouse.cursor_shown());
  rig.Call(2);
  rig.Call(1);
  EXPECT_FALSE(rig.mouse.cursor_shown());  // two hides need two shows
  rig.Call(1);
  EXPECT_TRUE(rig.mouse.cursor_shown());
  EXPECT_EQ(rig.used, 1);
}

TEST(MouseDriver, PositionsInTheCoordinatesOfEachMode) {
  struct Case {
    uint8_t mode;
    double fx, fy;
    uint16_t x, y;
  };
  const Case cases[] = {
      {0x03, 0.5, 0.5, 320, 96},    // 80 x 25 text: 8 per cell
      {0x03, 0.999, 0.999, 632, 192},
      {0x01, 0.51, 0.0, 320, 0},    // 40 columns: 16 per cell across
      {0x04, 0.5, 0.5, 320, 100},   // 320 pixels count 640 across, in twos
      {0x04, 0.3, 0.25, 192, 50},
      {0x13, 1.0, 1.0, 638, 199},
      {0x12, 0.25, 0.75, 160, 360},
      {0x06, 0.0011, 0.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    MouseRig rig;
    rig.Mode(c.mode);
    rig.mouse.Report(c.fx, c.fy, MouseDriver::kLeft | MouseDriver::kMiddle);
    const Registers r = rig.Call(3);
    EXPECT_EQ(r.cx(), c.x);
    EXPECT_EQ(r.dx(), c.y);
    EXPECT_EQ(r.bx(), 5);
  }
}

TEST(MouseDriver, AClickBetweenTwoReadsIsSeenOnce) {
  MouseRig rig;
  rig.mouse.Report(0.5, 0.5, MouseDriver::kRight);
  rig.mouse.Report(0.5, 0.5, 0);
  EXPECT_EQ(rig.Call(3).bx(), MouseDriver::kRight);
  EXPECT_EQ(rig.Call(3).bx(), 0);
  rig.mouse.Report(0.5, 0.5, MouseDriver::kLeft);  // held: down at every read
  EXPECT_EQ(rig.Call(3).bx(), MouseDriver::kLeft);
  EXPECT_EQ(rig.Call(3).bx(), MouseDriver::kLeft);
}

TEST(MouseDriver, SettingThePositionKeepsItOnTheScreen) {
  MouseRig rig;
  rig.Mode(0x13);
  rig.Call(4, 101, 50);
  EXPECT_EQ(rig.Call(3).cx(), 100);  // in twos
  rig.Call(4, 0xFFF0, 5000);          // -16 and beyond the bottom
  const Registers r = rig.Call(3);
  EXPECT_EQ(r.cx(), 0);
  EXPECT_EQ(r.dx(), 199);
  rig.Mode(0x03);
  EXPECT_EQ(rig.Call(3).dx(), 192);  // the text screen's last row
  EXPECT_EQ(rig.Call(7).ax(), 7);    // functions it does not have change nothing
}

}  // namespace
}  // namespace pc
