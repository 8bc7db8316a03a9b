/*
 * Drives the emulated BIOS keyboard, video and clock services through software interrupts, the way
 * a DOS program calls them. Each test builds its own BiosRig, loads registers through Int and
 * checks what comes back in the registers, the text screen or the BIOS data area. The keyboard
 * tests put a native entry on vector 09h that reads port 60h and then chains to the saved BIOS
 * handler. They therefore see when a scan code is delivered, apart from when INT 16h hands the key
 * to the program.
 */
#include "platform/bios/rom_bios.h"

#include <gtest/gtest.h>

#include "platform/bios/bios_data_area.h"
#include "platform/devices/keyboard_controller.h"

namespace pc {
namespace {

// The member order matters: keys and bios are constructed from machine, so it must be declared
// before them.
struct BiosRig {
  Machine machine{std::make_unique<VirtualClock>()};
  KeyboardController keys{machine};
  RomBios bios{machine, keys, 0};

  // The whole register set comes back, flags included, because INT 16h function 01h reports "no
  // key" in the zero flag.
  Registers Int(uint8_t n, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax() = ax;
    r.bx() = bx;
    r.cx() = cx;
    r.dx() = dx;
    machine.Interrupt(n, r);
    return r;
  }
  Cell At(uint8_t row, uint8_t col) { return bios.video().screen().Read(0, row, col); }
};

TEST(BiosKeyboard, KeyEventReachesInt16ThroughPort60AndInt09) {
  BiosRig rig;
  uint8_t seen_scan = 0;
  // Save the old vector before SetVector replaces it; read afterwards, it would make the hook call
  // itself.
  const FarPointer bios09 = rig.machine.Vector(0x09);
  // A program's own keyboard handler sees the scan code and chains on.
  rig.machine.SetVector(0x09, rig.machine.AddNativeEntry([&](Registers& r) {
    const uint8_t s = rig.machine.ports().In(0x60);
    // Bit 7 marks a key release. Without this test the release of the up arrow, 48h + 80h = C8h,
    // could replace the 48h expected below.
    if (!(s & 0x80)) seen_scan = s;
    rig.machine.CallFar(bios09, r);
  }));
  EXPECT_TRUE(rig.Int(0x16, 0x0100).zero());
  rig.keys.Press(KeyEvent{0x1B, 0x01});
  rig.keys.Press(KeyEvent{0x00, 0x48});  // up arrow
  // Function 01h only peeks, so the same Esc, scan code 01h in AH and character 1Bh in AL, is
  // still there for the function 00h read below.
  Registers r = rig.Int(0x16, 0x0100);
  EXPECT_FALSE(r.zero());
  EXPECT_EQ(r.ax(), 0x011B);
  EXPECT_EQ(seen_scan, 0x48);
  EXPECT_EQ(rig.Int(0x16, 0x0000).ax(), 0x011B);
  EXPECT_EQ(rig.Int(0x16, 0x0000).ax(), 0x4800);
  rig.keys.SetEndOfInput();
  // With the buffer empty and the input ended, a blocking read could never finish, so it throws
  // instead.
  EXPECT_THROW(rig.Int(0x16, 0x0000), EndOfInput);
}

TEST(BiosKeyboard, KeysWaitForRoomInTheBufferButUrgentKeysDoNot) {
  BiosRig rig;
  // Twenty letters, 'a' to 't', against a buffer that holds 15: five must wait outside it.
  for (int i = 0; i < 20; ++i) rig.keys.Press(KeyEvent{uint8_t('a' + i), 0x1E});
  rig.keys.Press(KeyEvent{0x1B, 0x01}, true);
  rig.keys.Press(KeyEvent{'u', 0x16});  // not urgent: waits its turn
  int breaks = 0, escapes = 0;
  const FarPointer bios09 = rig.machine.Vector(0x09);
  rig.machine.SetVector(0x09, rig.machine.AddNativeEntry([&](Registers& r) {
    if (rig.machine.ports().In(0x60) == 0x01) ++escapes;
    rig.machine.CallFar(bios09, r);
  }));
  rig.machine.SetVector(0x1B, rig.machine.AddNativeEntry([&](Registers&) { ++breaks; }));
  rig.keys.PressCtrlBreak(true);
  rig.machine.PollNow();
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(escapes, 1);  // seen at once although 15 keys fill the buffer
  std::string read;
  while (!rig.Int(0x16, 0x0100).zero()) read += char(rig.Int(0x16, 0x0000).al());
  // The letters are the twenty from the loop plus 'u'. The urgent Esc reached the interrupt while
  // the buffer was full and left no character here.
  EXPECT_EQ(read, "abcdefghijklmnopqrstu");  // nothing lost, in order
}

TEST(BiosKeyboard, PipedEscapeWaitsUntilTheKeysBeforeItAreTaken) {
  BiosRig rig;
  int escapes = 0;
  const FarPointer bios09 = rig.machine.Vector(0x09);
  rig.machine.SetVector(0x09, rig.machine.AddNativeEntry([&](Registers& r) {
    if (rig.machine.ports().In(0x60) == 0x01) ++escapes;
    rig.machine.CallFar(bios09, r);
  }));
  for (char c : std::string("ab")) rig.keys.Press(KeyEvent{uint8_t(c), 0x1E});
  rig.keys.Press(KeyEvent{0x1B, 0x01});
  rig.keys.Press(KeyEvent{'c', 0x2E});
  rig.machine.PollNow();
  // Two keys leave plenty of room in the buffer, yet the Esc is held back: it waits for 'a' and
  // 'b' to be read, not just for space.
  EXPECT_EQ(escapes, 0);
  EXPECT_EQ(rig.Int(0x16, 0x0000).al(), 'a');
  rig.machine.PollNow();
  EXPECT_EQ(escapes, 0);
  EXPECT_EQ(rig.Int(0x16, 0x0000).al(), 'b');
  rig.machine.PollNow();
  EXPECT_EQ(escapes, 1);
  EXPECT_EQ(rig.Int(0x16, 0x0000).al(), 0x1B);
  EXPECT_EQ(rig.Int(0x16, 0x0000).al(), 'c');
}

TEST(BiosVideo, TeletypeWrapsAndScrollsAtTheBottom) {
  BiosRig rig;
  rig.Int(0x10, 0x0200, 0, 0, 0x184F);  // row 24, column 79
  rig.Int(0x10, 0x0E00 | 'X');
  EXPECT_EQ(rig.At(23, 79).character, 'X');  // scrolled up by one line
  const Registers c = rig.Int(0x10, 0x0300);
  // DH is the row and DL the column. Writing at column 79 wraps to a row 25 that does not exist,
  // so the screen scrolls and the cursor lands on row 24, column 0.
  EXPECT_EQ(c.dx(), 0x1800);
  rig.Int(0x10, 0x0E00 | 0x08);
  EXPECT_EQ(rig.Int(0x10, 0x0300).dx(), 0x1800);  // backspace stops at column 0
}

TEST(BiosVideo, WriteCellsRunsOnThroughRowsAndLeavesTheCursor) {
  BiosRig rig;
  rig.Int(0x10, 0x0200, 0, 0, 0x004E);             // row 0, column 78
  // From column 78 the three cells are (0,78), (0,79) and (1,0); (1,1) must stay blank.
  rig.Int(0x10, 0x0900 | '*', 0x001E, 3);          // three cells, attribute 1Eh
  EXPECT_EQ(rig.At(0, 79).character, '*');
  EXPECT_EQ(rig.At(1, 0).attribute, 0x1E);
  EXPECT_EQ(rig.At(1, 1).character, ' ');
  const Registers r = rig.Int(0x10, 0x0800);
  EXPECT_EQ(r.ax(), 0x1E2A);
  EXPECT_EQ(rig.Int(0x10, 0x0300).dx(), 0x004E);
  const Registers mode = rig.Int(0x10, 0x0F00);
  EXPECT_EQ(mode.al(), 3);
  EXPECT_EQ(mode.ah(), 80);
  rig.Int(0x10, 0x0001);  // 40 columns
  EXPECT_EQ(rig.Int(0x10, 0x0F00).ah(), 40);
  EXPECT_EQ(rig.At(0, 0).character, ' ');
  rig.Int(0x10, 0x0011);  // a mode this adapter has not got: unchanged
  EXPECT_EQ(rig.Int(0x10, 0x0F00).al(), 1);
}

TEST(BiosVideo, ScrollWindowUpAndDown) {
  BiosRig rig;
  TextScreen& s = rig.bios.video().screen();
  for (uint8_t row = 0; row < 4; ++row) s.Write(0, row, 1, Cell{uint8_t('0' + row), 7});
  // BH = 17h colours the line scrolled in; CX and DX are the top left and bottom right corners.
  // The column 0,1,2,3 becomes 1,2,3,blank.
  rig.Int(0x10, 0x0601, 0x1700, 0x0001, 0x0301);  // rows 0-3, column 1, up 1
  EXPECT_EQ(rig.At(0, 1).character, '1');
  EXPECT_EQ(rig.At(3, 1).character, ' ');
  EXPECT_EQ(rig.At(3, 1).attribute, 0x17);
  // Two lines down turns 1,2,3,blank into blank,blank,1,2.
  rig.Int(0x10, 0x0702, 0x0700, 0x0001, 0x0301);  // down 2
  EXPECT_EQ(rig.At(2, 1).character, '1');
  EXPECT_EQ(rig.At(0, 1).character, ' ');
}

TEST(BiosMisc, MouseIsAbsentAndInt1AReadsTheTickCount) {
  BiosRig rig;
  // A null INT 33h vector is how a program learns that no mouse driver is loaded.
  EXPECT_EQ(rig.machine.Vector(0x33), (FarPointer{0, 0}));
  rig.Int(0x1A, 0x0100, 0, 0x0012, 0x3456);
  const Registers r = rig.Int(0x1A, 0x0000);
  EXPECT_EQ(r.cx(), 0x0012);
  EXPECT_EQ(r.dx(), 0x3456);
  // CX is the high word and DX the low word of the tick count, kept as a doubleword at 46Ch.
  EXPECT_EQ(rig.machine.memory().Read32(0x46C), 0x00123456u);
}

}  // namespace
}  // namespace pc
