// What the adapter shows: graphics modes at their pixels with the text over
// them (and POINT( reading what is shown), text modes as 9 x 16 cells, the
// BIOS palettes, the mouse cursor, and the PNG of a picture as libpng reads
// it back.
#include "platform/bios/screen_picture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bios/character_rom.h"
#include "platform/bios/rom_bios.h"
#include "platform/devices/keyboard_controller.h"
#include "platform/dos/console_device.h"
#include "platform/host/pipe_display.h"
#include "platform/host/png_writer.h"

#if LUM_HAVE_PNG
#include <png.h>
#endif

namespace pc {
namespace {

struct PictureRig {
  Machine machine{std::make_unique<VirtualClock>()};
  KeyboardController keys{machine};
  RomBios bios{machine, keys, 0};
  CapturedDisplay display;
  ConsoleDevice console{bios.video().screen(), display};
  MouseDriver mouse{machine, bios.video().screen()};
  ScreenComposer composer{machine.memory(), bios.video().screen(), bios.video().graphics(), &mouse};

  PictureRig() { console.AttachGraphics(bios.video().graphics()); }
  Registers Call(uint8_t interrupt, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax() = ax;
    r.bx() = bx;
    r.cx() = cx;
    r.dx() = dx;
    machine.Interrupt(interrupt, r);
    return r;
  }
  void Mode(uint8_t m) { Call(0x10, m); }
  void Pixel(int x, int y, uint8_t colour) { Call(0x10, uint16_t(0x0C00 | colour), 0, uint16_t(x), uint16_t(y)); }
  int Point(int x, int y) { return Call(0x10, 0x0D00, 0, uint16_t(x), uint16_t(y)).al(); }
  void Print(const std::string& s) {
    for (char c : s) console.Write(uint8_t(c));
  }
  ScreenPicture Picture() {
    ScreenPicture p;
    composer.Forget();
    composer.Compose(p);
    return p;
  }
};

bool GlyphDot(uint8_t ch, int height, int x, int y) { return (Glyph(ch, height)[y] << x) & 0x80; }

TEST(ScreenPicture, GraphicsModesAtTheirPixelsInTheBiosPalettes) {
  PictureRig rig;
  struct Case {
    uint8_t mode;
    int width, height, stretch_y;
    uint8_t colour;
    Rgb rgb;
  };
  const Case cases[] = {
      {0x04, 320, 200, 1, 1, {85, 255, 255}},   // light cyan
      {0x04, 320, 200, 1, 2, {255, 85, 255}},   // light magenta
      {0x05, 320, 200, 1, 2, {255, 85, 85}},    // light red
      {0x06, 640, 200, 2, 1, {255, 255, 255}},
      {0x0D, 320, 200, 1, 6, {170, 85, 0}},     // brown
      {0x10, 640, 350, 1, 9, {85, 85, 255}},
      {0x12, 640, 480, 1, 14, {255, 255, 85}},
      {0x13, 320, 200, 1, 40, {255, 0, 0}},     // the first hue ring starts again at red
      {0x13, 320, 200, 1, 23, {97, 97, 97}},    // the grey ramp
      {0x13, 320, 200, 1, 104, {0, 0, 113}},    // the dark ring's blue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    rig.Mode(c.mode);
    rig.Pixel(c.width - 1, c.height - 1, c.colour);
    rig.Pixel(5, 7, c.colour);
    const ScreenPicture p = rig.Picture();
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, c.height);
    EXPECT_EQ(p.stretch_x, 1);
    EXPECT_EQ(p.stretch_y, c.stretch_y);
    EXPECT_FALSE(p.text_mode);
    EXPECT_EQ(p.colour(c.width - 1, c.height - 1), c.rgb);
    EXPECT_EQ(p.colour(5, 7), c.rgb);
    EXPECT_EQ(p.colour(6, 7), (Rgb{0, 0, 0}));
  }
}

TEST(ScreenPicture, TextInAGraphicsModeIsDrawnAtTheBiosCellsAndPointReadsIt) {
  PictureRig rig;
  rig.Mode(0x04);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) rig.Pixel(x, y, 2);
  rig.Print("\r\n\r\n   A\x1b[31mB");  // row 2, columns 3 and 4; B in red, colour 4 AND 3 = 0
  const ScreenPicture p = rig.Picture();
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      const int x = 3 * 8 + bit, y = 2 * 8 + line;
      const int expected_a = GlyphDot('A', 8, bit, line) ? 3 : 2;
      EXPECT_EQ(p.at(x, y), expected_a) << x << "," << y;
      EXPECT_EQ(rig.Point(x, y), expected_a);
      EXPECT_EQ(p.at(x + 8, y), GlyphDot('B', 8, bit, line) ? 0 : 2);
    }
  }
  // The frame buffer itself holds the picture alone.
  EXPECT_EQ(rig.bios.video().graphics().Read(3 * 8 + 2, 2 * 8 + 1), 2);
  // The 350- and 480-line modes have taller glyphs.
  rig.Mode(0x12);
  rig.Print("\x1b[0mW");
  const ScreenPicture tall = rig.Picture();
  for (int line = 0; line < 16; ++line)
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(tall.at(bit, line), GlyphDot('W', 16, bit, line) ? 7 : 0);
}

TEST(ScreenPicture, TextModesAreNineBySixteenCellsWithTheirCursor) {
  PictureRig rig;
  rig.Mode(0x03);
  rig.Print("\x1b[44;33m\xC4x");  // a line-drawing character, then x
  const ScreenPicture p = rig.Picture();
  ASSERT_EQ(p.width, 720);
  ASSERT_EQ(p.height, 400);
  EXPECT_TRUE(p.text_mode);
  // The ninth column goes on with the line of C4h, and is blank after x.
  const int line = 7;
  ASSERT_TRUE(GlyphDot(0xC4, 16, 7, line));
  EXPECT_EQ(p.at(8, line), 6);
  EXPECT_EQ(p.colour(8, line), (Rgb{170, 85, 0}));
  EXPECT_EQ(p.at(9 + 8, line), 1);  // x's ninth column: background blue
  // The cursor after x, in the lines the shape gives, in the cell's colour.
  EXPECT_EQ(p.at(2 * 9 + 4, 15), 7);
  EXPECT_EQ(p.at(2 * 9 + 4, 10), 0);
  rig.Mode(0x01);
  EXPECT_EQ(rig.Picture().width, 360);
  EXPECT_EQ(rig.Picture().stretch_x, 2);
}

TEST(ScreenPicture, ComposesOnlyWhenWhatIsShownChanged) {
  PictureRig rig;
  rig.Mode(0x13);
  ScreenPicture p;
  EXPECT_TRUE(rig.composer.Compose(p));
  EXPECT_FALSE(rig.composer.Compose(p));
  rig.machine.memory().Write32(0x40, 0x6C, 12345);  // a tick is nothing shown
  EXPECT_FALSE(rig.composer.Compose(p));
  rig.Pixel(1, 1, 9);
  EXPECT_TRUE(rig.composer.Compose(p));
  EXPECT_EQ(p.at(1, 1), 9);
  rig.Print("Z");
  EXPECT_TRUE(rig.composer.Compose(p));
  rig.Call(0x33, 1);  // the mouse cursor shows
  EXPECT_TRUE(rig.composer.Compose(p));
  EXPECT_FALSE(rig.composer.Compose(p));
}

TEST(ScreenPicture, TheMouseCursorIsAnArrowInGraphicsAndTurnedColoursInText) {
  PictureRig rig;
  rig.Mode(0x13);
  rig.Call(0x33, 1);
  rig.Call(0x33, 4, 0, 200, 100);  // x counts 640 across: pixel 100
  ScreenPicture p = rig.Picture();
  EXPECT_EQ(p.at(100, 100), 0);   // the outline
  EXPECT_EQ(p.at(101, 102), 15);  // the inside, turned over
  EXPECT_EQ(p.at(99, 100), 0);    // beside it: the screen
  rig.Call(0x33, 2);
  EXPECT_EQ(rig.Picture().at(101, 102), 0);
  rig.Mode(0x03);
  rig.Call(0x33, 1);
  rig.Call(0x33, 4, 0, 8 * 5, 8 * 2);
  p = rig.Picture();
  // Cell (5, 2) is a blank on 07h: shown on 70h, its background light grey.
  EXPECT_EQ(p.at(5 * 9, 2 * 16), 7);
  EXPECT_EQ(p.at(4 * 9, 2 * 16), 0);
}

#if LUM_HAVE_PNG
TEST(PngWriter, LibpngReadsBackThePictureStretched) {
  ScreenPicture p;
  p.width = 3;
  p.height = 2;
  p.stretch_x = 1;
  p.stretch_y = 2;
  p.pixels = {0, 1, 2, 2, 1, 0};
  p.palette[0] = {0, 0, 0};
  p.palette[1] = {85, 255, 255};
  p.palette[2] = {255, 85, 255};
  char dir[] = "/tmp/pngtestXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/SHOT.PNG";
  std::string error;
  ASSERT_TRUE(WritePng(p, path, error)) << error;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 4u);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 3; ++x) {
      const Rgb want = p.colour(x, y / 2);
      const uint8_t* got = &rgb[size_t(y * 3 + x) * 3];
      EXPECT_EQ((Rgb{got[0], got[1], got[2]}), want) << x << "," << y;
    }
  }
  // Numbered screenshots take the first free DOS name, whatever its case.
  EXPECT_EQ(WriteNextScreenshot(p, dir, error), std::string(dir) + "/SCREEN00.PNG");
  std::ofstream(std::string(dir) + "/screen01.png") << "x";
  EXPECT_EQ(WriteNextScreenshot(p, dir, error), std::string(dir) + "/SCREEN02.PNG");
  // A directory that cannot take the file says so, and leaves nothing.
  EXPECT_FALSE(WritePng(p, std::string(dir) + "/missing/SHOT.PNG", error));
  EXPECT_FALSE(error.empty());
  std::system(("rm -rf " + std::string(dir)).c_str());
}

// Several programs in one directory take a screenshot in the same moment
// (F12 pressed in each): every picture is kept, each under a name of its
// own, and nothing is left beside them.
TEST(PngWriter, ScreenshotsTakenAtOnceEachGetANameOfTheirOwn) {
  ScreenPicture p;
  p.width = 64;
  p.height = 64;
  p.pixels.assign(64 * 64, 1);
  p.palette[1] = {255, 255, 85};
  char dir[] = "/tmp/pngraceXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  constexpr int kPrograms = 8;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kPrograms; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 0) _exit(2);  // all start when the pipe closes
      std::string error;
      _exit(WriteNextScreenshot(p, dir, error).empty() ? 1 : 0);
    }
    children.push_back(child);
  }
  close(go[0]);
  close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected;
  for (int i = 0; i < kPrograms; ++i) expected.push_back("SCREEN0" + std::to_string(i) + ".PNG");
  EXPECT_EQ(names, expected);
  for (const std::string& name : names) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, (std::string(dir) + "/" + name).c_str())) << name;
    png_image_free(&image);
  }
  std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace pc
