// Graphics modes: where INT 10h puts the pixels of each mode, and the console
// device's drawing sequences (CLG, GCOL, PLOT) on them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/bios/bios_data_area.h"
#include "platform/bios/rom_bios.h"
#include "platform/devices/keyboard_controller.h"
#include "platform/dos/console_device.h"

namespace pc {
namespace {

class NoDisplay : public DisplaySink {
 public:
  void Display(uint8_t ch) override { bytes += char(ch); }
  std::string bytes;
};

struct GraphicsRig {
  Machine machine{std::make_unique<VirtualClock>()};
  KeyboardController keys{machine};
  RomBios bios{machine, keys, 0};
  NoDisplay display;
  ConsoleDevice console{bios.video().screen(), display};

  GraphicsRig() { console.AttachGraphics(bios.video().graphics()); }
  Registers Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax() = ax;
    r.bx() = bx;
    r.cx() = cx;
    r.dx() = dx;
    machine.Interrupt(0x10, r);
    return r;
  }
  void Mode(uint8_t m) { Video(m); }
  int Pixel(int x, int y) {
    const uint8_t al = Video(0x0D00, 0, uint16_t(x), uint16_t(y)).al();
    return al == 0xFF ? -1 : al;
  }
  uint8_t Byte(uint16_t segment, uint16_t offset) { return machine.memory().Read8(segment, offset); }
  void Send(std::initializer_list<int> bytes) {
    for (int b : bytes) console.Write(uint8_t(b));
  }
  void Plot(int k, int x, int y) { Send({0x19, k, x & 0xFF, (x >> 8) & 0xFF, y & 0xFF, (y >> 8) & 0xFF}); }
};

TEST(GraphicsModes, PixelsLandWhereTheAdaptersKeepThem) {
  struct Case {
    uint8_t mode;
    int x, y, colour;
    uint16_t segment, offset;
    uint8_t byte;  // the frame buffer byte after the write
    uint8_t columns;
    uint16_t page_bytes;
  };
  const Case cases[] = {
      {0x04, 1, 0, 3, 0xB800, 0x0000, 0x30, 40, 0x4000},   // two bits a pixel, leftmost highest
      {0x05, 4, 3, 2, 0xB800, 0x2051, 0x80, 40, 0x4000},   // odd rows from 2000h, 80 bytes a row
      {0x06, 9, 2, 1, 0xB800, 0x0051, 0x40, 80, 0x4000},
      {0x0D, 3, 1, 5, 0xA000, 0x0028, 0x10, 40, 0x2000},   // plane 0 holds bit 0 of the colour
      {0x0E, 639, 199, 15, 0xA000, 0x3E7F, 0x01, 80, 0x4000},
      {0x10, 8, 349, 1, 0xA000, 0x6D11, 0x80, 80, 0x8000},
      {0x12, 0, 479, 9, 0xA000, 0x95B0, 0x80, 80, 0xA000},
      {0x13, 5, 2, 200, 0xA000, 0x0285, 200, 40, 0xFA00},
  };
  for (const Case& c : cases) {
    GraphicsRig rig;
    rig.Mode(c.mode);
    EXPECT_EQ(rig.Byte(bda::kSegment, bda::kVideoMode), c.mode);
    EXPECT_EQ(rig.Video(0x0F00).ah(), c.columns);
    EXPECT_EQ(rig.machine.memory().Read16(bda::kSegment, bda::kPageSize), c.page_bytes);
    EXPECT_EQ(rig.Pixel(c.x, c.y), 0);
    rig.Video(uint16_t(0x0C00 | c.colour), 0, uint16_t(c.x), uint16_t(c.y));
    EXPECT_EQ(rig.Pixel(c.x, c.y), c.colour) << int(c.mode);
    EXPECT_EQ(rig.Byte(c.segment, c.offset), c.byte) << int(c.mode);
    EXPECT_EQ(rig.Pixel(c.x + 1, c.y), c.x + 1 < 640 ? 0 : -1) << int(c.mode);
  }
}

TEST(GraphicsModes, XorWritesOffScreenPixelsAndModeSets) {
  GraphicsRig rig;
  rig.Mode(0x0D);
  rig.Video(0x0C06, 0, 10, 10);
  rig.Video(0x0C80 | 0x03, 0, 10, 10);  // bit 7: XOR with what is there
  EXPECT_EQ(rig.Pixel(10, 10), 5);
  EXPECT_EQ(rig.Pixel(320, 0), -1);
  EXPECT_EQ(rig.Pixel(0, 200), -1);
  rig.Video(0x0C0F, 0, 0xFFFF, 0);  // nothing to write, nothing written
  rig.Mode(0x8D);  // bit 7 keeps the memory
  EXPECT_EQ(rig.Pixel(10, 10), 5);
  rig.Mode(0x0D);
  EXPECT_EQ(rig.Pixel(10, 10), 0);
  rig.Mode(0x03);
  EXPECT_EQ(rig.Pixel(0, 0), -1);
  rig.Video(0x0C0F, 0, 0, 0);  // no pixels in a text mode
  EXPECT_EQ(rig.Byte(0xB800, 0), ' ');
  rig.Mode(0x13);
  rig.Video(0x0CFF, 0, 0, 0);  // 256 colours: bit 7 is colour, not XOR
  EXPECT_EQ(rig.Byte(0xA000, 0), 0xFF);
}

TEST(GraphicsModes, TextOfAGraphicsModeStaysOutOfTheFrameBuffer) {
  GraphicsRig rig;
  rig.Mode(0x04);
  for (char c : std::string("HI\r\n")) rig.console.Write(uint8_t(c));
  EXPECT_EQ(rig.Byte(0xB800, 0), 0);
  EXPECT_EQ(rig.bios.video().screen().Read(0, 0, 1).character, 'I');
  EXPECT_EQ(rig.display.bytes, "HI\r\n");
}

TEST(ConsoleDrawing, MoveAndDrawDrawALineInTheGcolColour) {
  GraphicsRig rig;
  rig.Mode(0x04);
  rig.Send({0x12, 0, 2});
  rig.Plot(4, 10, 10);
  rig.Plot(5, 20, 15);
  EXPECT_EQ(rig.Pixel(10, 10), 2);
  EXPECT_EQ(rig.Pixel(20, 15), 2);
  EXPECT_EQ(rig.Pixel(16, 13), 2);
  EXPECT_EQ(rig.Pixel(9, 10), 0);
  EXPECT_EQ(rig.Pixel(21, 15), 0);
  // Relative codes count from the last point; 1 draws, 0 only moves.
  rig.Plot(0, 0, 5);
  rig.Plot(1, -3, 0);
  EXPECT_EQ(rig.Pixel(20, 18), 0);
  EXPECT_EQ(rig.Pixel(20, 20), 2);
  EXPECT_EQ(rig.Pixel(17, 20), 2);
  // A line far off the screen at both ends draws its visible part only.
  rig.Plot(4, -32768, 100);
  rig.Plot(5, 32767, 100);
  EXPECT_EQ(rig.Pixel(0, 100), 2);
  EXPECT_EQ(rig.Pixel(319, 100), 2);
  // Every drawing byte went to the display sink as written.
  EXPECT_EQ(rig.display.bytes.size(), 3u + 6 * 6);
}

TEST(ConsoleDrawing, GcolActionsPointsRectanglesAndClg) {
  GraphicsRig rig;
  rig.Mode(0x0D);
  struct Case {
    int action, colour, before, after;
  };
  const Case cases[] = {
      {0, 6, 9, 6}, {1, 6, 9, 15}, {2, 6, 12, 4}, {3, 6, 12, 10}, {4, 6, 12, 3},
  };
  for (const Case& c : cases) {
    rig.Video(uint16_t(0x0C00 | c.before), 0, 50, 50);
    rig.Send({0x12, c.action, c.colour});
    rig.Plot(69, 50, 50);  // a single point
    EXPECT_EQ(rig.Pixel(50, 50), c.after) << c.action;
  }
  rig.Send({0x12, 0, 0x80 | 3});  // background colour 3
  rig.Plot(4, 100, 100);
  rig.Plot(103, 102, 101);  // rectangle in the background colour
  EXPECT_EQ(rig.Pixel(100, 100), 3);
  EXPECT_EQ(rig.Pixel(102, 101), 3);
  EXPECT_EQ(rig.Pixel(103, 101), 0);
  rig.Send({0x12, 0, 6});
  rig.Plot(4, -5000, -5000);
  rig.Plot(101, 5000, 5000);  // clipped to the whole screen
  EXPECT_EQ(rig.Pixel(319, 199), 6);
  rig.Plot(70, 319, 199);  // inverse
  EXPECT_EQ(rig.Pixel(319, 199), 9);
  rig.Send({0x10});
  EXPECT_EQ(rig.Pixel(0, 0), 3);
  EXPECT_EQ(rig.Pixel(319, 199), 3);
}

TEST(ConsoleDrawing, TextModesShowTheBytesAsCharacters) {
  GraphicsRig rig;
  rig.Mode(0x03);
  rig.Send({0x12, 0, 3, 0x10});
  EXPECT_EQ(rig.bios.video().screen().Read(0, 0, 0).character, 0x12);
  EXPECT_EQ(rig.bios.video().screen().Read(0, 0, 2).character, 0x03);
  EXPECT_EQ(rig.bios.video().screen().Read(0, 0, 3).character, 0x10);
}

TEST(ConsoleDrawing, RandomSequencesInEveryModeStayOnTheScreen) {
  std::mt19937 random(9);
  for (uint8_t mode : {0x03, 0x04, 0x06, 0x0D, 0x0E, 0x10, 0x12, 0x13}) {
    GraphicsRig rig;
    rig.Mode(mode);
    for (int i = 0; i < 600; ++i) {
      const uint32_t r = random();
      const uint8_t starts[] = {0x12, 0x19, 0x19, uint8_t(r >> 8)};
      rig.console.Write(r % 3 == 0 ? starts[(r >> 4) % 4] : uint8_t(r >> 16));
    }
    const GraphicsLayout* g = rig.bios.video().graphics().layout();
    if (g == nullptr) continue;
    for (int y = 0; y < g->height; y += 7)
      for (int x = 0; x < g->width; x += 5) ASSERT_LT(uint32_t(rig.Pixel(x, y)), g->colours()) << int(mode);
  }
}

}  // namespace
}  // namespace pc
