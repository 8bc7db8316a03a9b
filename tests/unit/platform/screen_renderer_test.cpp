/*
 * Checks the escape sequences a ScreenRenderer sends by giving it the write end of a pipe and
 * reading back the bytes. Draws compare against the previous one, so tests of small changes first
 * draw once to get the full frame out of the way.
 */
#include "platform/host/screen_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/bios/video_modes.h"

namespace pc {
namespace {

struct RendererRig {
  Memory memory;
  TextScreen screen{memory};
  int fds[2] = {-1, -1};
  std::unique_ptr<ScreenRenderer> renderer;

  RendererRig() {
    screen.SetMode(*FindVideoMode(3));
    EXPECT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    // Nothing reads the pipe until Draw returns, so it needs room for a whole frame or a blocking
    // write would hang.
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    renderer = std::make_unique<ScreenRenderer>(screen, fds[1]);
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

TEST(ScreenRenderer, BellRingsOnceAndOtherDisplayBytesAreNotWritten) {
  RendererRig rig;
  rig.Drawn();
  rig.renderer->Display('x');
  rig.renderer->Display(0x07);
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

}  // namespace
}  // namespace pc
