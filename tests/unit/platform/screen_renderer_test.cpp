#include "platform/host/screen_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/bios/video_modes.h"
#include "platform/host/screen_view.h"

namespace pc {
namespace {

struct RendererRig {
  Memory memory;
  TextScreen screen{memory};
  int fds[2] = {-1, -1};
  std::unique_ptr<ScreenRenderer> renderer;

  explicit RendererRig(bool colour = true) {
    screen.SetMode(*FindVideoMode(3));
    EXPECT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    renderer = std::make_unique<ScreenRenderer>(screen, fds[1], colour);
  }
  ~RendererRig() {
    close(fds[0]);
    close(fds[1]);
  }
  std::string Drawn() {
    renderer->Draw();
    std::string s;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) s.append(buffer, size_t(n));
    return s;
  }
};

TEST(ScreenRenderer, DrawsOnlyWhatChangedWithColoursAndTheCursor) {
  RendererRig rig;
  const std::string first = rig.Drawn();
  EXPECT_NE(first.find("\x1b[0;37;40m"), std::string::npos);
  EXPECT_EQ(rig.Drawn(), "");  // nothing changed, nothing sent
  rig.screen.Write(0, 2, 5, Cell{'A', 0x1E});  // yellow on blue
  rig.screen.Write(0, 2, 6, Cell{0xC9, 0x1E});  // a box corner in the PC's set
  // Terminal positions count from 1, so row 2, column 5 becomes 3;6. The second cell is adjacent
  // and has the same colours, so only its character is sent.
  EXPECT_EQ(rig.Drawn(), "\x1b[3;6H\x1b[0;93;44mA\xe2\x95\x94\x1b[1;1H\x1b[?25h");
  rig.screen.SetCursor(0, CursorPosition{10, 4});
  EXPECT_EQ(rig.Drawn(), "\x1b[5;11H\x1b[?25h");
}

TEST(ScreenRenderer, BellRingsOnceAndDisplayBytesAreNotWritten) {
  RendererRig rig;
  rig.Drawn();
  rig.renderer->Display('x');
  rig.renderer->Display(0x07);
  EXPECT_EQ(rig.Drawn(), "");
  rig.renderer->Bell();
  rig.renderer->Bell();
  EXPECT_EQ(rig.Drawn(), "\a");
  EXPECT_EQ(rig.Drawn(), "");
}

TEST(ScreenRenderer, AttributeColours) {
  EXPECT_EQ(ScreenRenderer::AttributeSequence(0x07), "\x1b[0;37;40m");
  // PC colours keep red in bit 2, ANSI in bit 0: background 4 becomes 41.
  EXPECT_EQ(ScreenRenderer::AttributeSequence(0x4F), "\x1b[0;97;41m");
  EXPECT_EQ(ScreenRenderer::AttributeSequence(0x70), "\x1b[0;30;47m");
  EXPECT_EQ(ScreenRenderer::AttributeSequence(0x81), "\x1b[0;34;40m");  // blink is not shown
}

// NO_COLOR: the attributes as a monochrome adapter showed them, and not one
// colour parameter in any SGR sequence the screen sends.
TEST(ScreenRenderer, WithoutColourAttributesAreBoldReverseOrHidden) {
  const struct {
    uint8_t attribute;
    const char* sequence;
  } cases[] = {
      {0x07, "\x1b[0m"}, {0x0F, "\x1b[0;1m"}, {0x70, "\x1b[0;7m"}, {0x1E, "\x1b[0;1;7m"},
      {0x00, "\x1b[0;8m"}, {0x77, "\x1b[0;8m"}, {0x08, "\x1b[0;1m"}, {0x84, "\x1b[0m"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenRenderer::AttributeSequence(c.attribute, false), c.sequence) << int(c.attribute);

  RendererRig rig(false);
  std::string drawn = rig.Drawn();
  for (int i = 0; i < 80; ++i) rig.screen.Write(0, 3, uint8_t(i), Cell{'A', uint8_t(i * 3)});
  drawn += rig.Drawn();
  for (size_t at = drawn.find("\x1b["); at != std::string::npos; at = drawn.find("\x1b[", at + 1)) {
    const size_t end = drawn.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || drawn[end] != 'm') continue;
    const std::string parameters = drawn.substr(at + 2, end - at - 2);
    for (size_t p = 0; p < parameters.size();) {
      const size_t next = std::min(parameters.find(';', p), parameters.size());
      const int n = std::atoi(parameters.substr(p, next - p).c_str());
      EXPECT_TRUE(n == 0 || n == 1 || n == 7 || n == 8) << "SGR " << parameters;
      p = next + 1;
    }
  }
  EXPECT_EQ(drawn.find("\x1b[0;7m\x1b[0;7m"), std::string::npos) << "a look sent twice in a row";
}

struct FollowCase {
  int top, left;         // where the window was
  int row, column;       // the point it must keep inside
  int new_top, new_left;  // where it is then
};

TEST(ScreenView, FollowsThePointByRowsAndByHalfWidths) {
  // A 40 x 10 terminal over the 80 x 25 screen.
  const FollowCase cases[] = {
      {0, 0, 0, 0, 0, 0},      // inside: stays
      {0, 0, 9, 39, 0, 0},     // the last cell inside
      {0, 0, 10, 0, 1, 0},     // one row below: one row down
      {0, 0, 24, 0, 15, 0},    // the bottom row: the bottom of the screen
      {15, 0, 3, 0, 3, 0},     // above: up to it
      {0, 0, 0, 40, 0, 20},    // one column past the right: half a width
      {0, 0, 0, 79, 0, 40},    // never past the screen's edge
      {0, 40, 0, 39, 0, 20},   // left of the window: half a width back
      {0, 40, 0, 0, 0, 0},
  };
  for (const FollowCase& c : cases) {
    ScreenView view;
    view.SetTerminalSize(TerminalSize{10, 40});
    view.Follow(25, 80, c.top, c.left);  // places the window at top, left
    view.Follow(25, 80, c.top + 9, c.left + 39);
    ASSERT_EQ(view.top(), c.top);
    ASSERT_EQ(view.left(), c.left);
    view.Follow(25, 80, c.row, c.column);
    EXPECT_EQ(view.top(), c.new_top) << c.row << "," << c.column;
    EXPECT_EQ(view.left(), c.new_left) << c.row << "," << c.column;
    EXPECT_EQ(view.rows(), 10);
    EXPECT_EQ(view.columns(), 40);
  }
}

TEST(ScreenView, ALargerTerminalShowsTheWholePictureFromTheTopLeft) {
  ScreenView view;
  view.SetTerminalSize(TerminalSize{50, 132});
  EXPECT_TRUE(view.Follow(25, 80, 24, 79));
  EXPECT_EQ(view.top(), 0);
  EXPECT_EQ(view.left(), 0);
  EXPECT_EQ(view.rows(), 25);
  EXPECT_EQ(view.columns(), 80);
  EXPECT_FALSE(view.Follow(25, 80, 3, 3));  // nothing moved
}

// A pseudo-terminal of a given size as the renderer's output.
struct SmallTerminalRig {
  Memory memory;
  TextScreen screen{memory};
  int master = -1, slave = -1;
  std::unique_ptr<ScreenRenderer> renderer;

  SmallTerminalRig(int rows, int columns) {
    screen.SetMode(*FindVideoMode(3));
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    termios modes{};
    tcgetattr(slave, &modes);
    cfmakeraw(&modes);
    tcsetattr(slave, TCSANOW, &modes);
    winsize ws{};
    ws.ws_row = uint16_t(rows);
    ws.ws_col = uint16_t(columns);
    ioctl(slave, TIOCSWINSZ, &ws);
    fcntl(master, F_SETFL, O_NONBLOCK);
    renderer = std::make_unique<ScreenRenderer>(screen, slave);
  }
  ~SmallTerminalRig() {
    close(slave);
    close(master);
  }
  std::string Drawn() {
    renderer->Draw();
    std::string s;
    char buffer[65536];
    for (int quiet = 0; quiet < 50;) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        s.append(buffer, size_t(n));
        quiet = 0;
      } else {
        ++quiet;
        usleep(1000);
      }
    }
    return s;
  }
};

TEST(ScreenRenderer, ASmallTerminalShowsThePartAroundTheCursor) {
  SmallTerminalRig rig(10, 40);
  rig.Drawn();
  rig.screen.Write(0, 24, 0, Cell{'>', 0x07});
  rig.screen.Write(0, 15, 0, Cell{'T', 0x07});
  rig.screen.SetCursor(0, CursorPosition{1, 24});
  const std::string bottom = rig.Drawn();
  // Screen row 15 is the window's first row, 24 its last, cursor after ">".
  EXPECT_NE(bottom.find("\x1b[1;1H\x1b[0;37;40mT"), std::string::npos);
  EXPECT_NE(bottom.find("\x1b[10;1H>"), std::string::npos);
  EXPECT_TRUE(bottom.ends_with("\x1b[10;2H\x1b[?25h")) << bottom;
  // Along the row past the right edge: the window jumps half its width.
  rig.screen.SetCursor(0, CursorPosition{45, 24});
  const std::string right = rig.Drawn();
  EXPECT_TRUE(right.ends_with("\x1b[10;26H\x1b[?25h")) << right;
  EXPECT_EQ(rig.Drawn(), "");
}

}  // namespace
}  // namespace pc
