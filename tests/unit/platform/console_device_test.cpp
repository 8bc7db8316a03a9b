/*
 * Writes bytes to the console device and checks the two places they go: a text screen on which
 * control codes and ANSI sequences take effect, and a sink that receives the bytes unchanged.
 * DeviceRig sets video mode 3 before the first write.
 */
#include "platform/dos/console_device.h"

#include <gtest/gtest.h>

#include "platform/host/pipe_display.h"

namespace pc {
namespace {

struct DeviceRig {
  Memory memory;
  TextScreen screen{memory};
  CapturedDisplay sink;
  ConsoleDevice device{screen, sink};
  DeviceRig() { screen.SetMode(*FindVideoMode(3)); }
  void Write(const std::string& s) {
    for (char c : s) device.Write(uint8_t(c));
  }
};

TEST(ConsoleDevice, ColourSequencesSetTheAttribute) {
  // ANSI numbers red 1 and blue 4, PC attributes the other way round: 32;44 is green 2 on blue 1,
  // so 12h. Bold adds 8, so 1;33 gives 6 + 8 = 0Eh.
  struct Case {
    std::string sequence;
    uint8_t attribute;
  } cases[] = {
      {"\x1b[31m", 0x04}, {"\x1b[32;44m", 0x12}, {"\x1b[1;33m", 0x0E}, {"\x1b[47m\x1b[30m", 0x70},
      {"\x1b[31m\x1b[0m", 0x07}, {"\x1b[m", 0x07}, {"\x1b[7m", 0x70}, {"\x1b[99m", 0x07},
  };
  for (const Case& c : cases) {
    DeviceRig rig;
    rig.Write(c.sequence + "X");
    EXPECT_EQ(rig.screen.Read(0, 0, 0).character, 'X') << c.sequence.substr(1);
    EXPECT_EQ(rig.screen.Read(0, 0, 0).attribute, c.attribute) << c.sequence.substr(1);
    EXPECT_EQ(rig.sink.bytes(), c.sequence + "X");  // every byte goes out as written
  }
}

TEST(ConsoleDevice, ControlCodesAndCursorSequences) {
  DeviceRig rig;
  rig.Write("ab\bc\tT\r\nline2\x07");
  EXPECT_EQ(rig.screen.Read(0, 0, 1).character, 'c');  // backspace moves back, overwrites
  EXPECT_EQ(rig.screen.Read(0, 0, 8).character, 'T');  // tab to column 8
  EXPECT_EQ(rig.screen.Read(0, 1, 4).character, '2');
  // CursorPosition takes the column first, whereas Read takes page, row, column.
  EXPECT_EQ(rig.screen.Cursor(0), (CursorPosition{5, 1}));  // the bell draws nothing
  // Positions in sequences count from 1, so 10;20 is cell (9,19).
  rig.Write("\x1b[10;20H*\x1b[2A+\x1b[s\x1b[5;5H\x1b[u-");
  EXPECT_EQ(rig.screen.Read(0, 9, 19).character, '*');
  EXPECT_EQ(rig.screen.Read(0, 7, 20).character, '+');
  EXPECT_EQ(rig.screen.Read(0, 7, 21).character, '-');
  rig.Write("\x1b[2J");
  EXPECT_EQ(rig.screen.Read(0, 9, 19).character, ' ');
  EXPECT_EQ(rig.screen.Cursor(0), (CursorPosition{0, 0}));
}

}  // namespace
}  // namespace pc
