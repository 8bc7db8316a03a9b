// Graphics on the terminal: the half-block view's fit and sampling, what it
// writes (only changed cells; no colour under NO_COLOR), where terminal
// cells fall on the screen, and the LUMBASIC_DISPLAY choice.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/display_choice.h"
#include "platform/host/half_block_view.h"

namespace pc {
namespace {

ScreenPicture Blank(int width, int height, uint8_t colour = 0) {
  ScreenPicture p;
  p.width = width;
  p.height = height;
  p.text_mode = false;
  p.pixels.assign(size_t(width) * height, colour);
  p.palette[0] = {0, 0, 0};
  p.palette[1] = {85, 255, 255};
  p.palette[2] = {255, 85, 255};
  p.palette[3] = {255, 255, 255};
  return p;
}

void Fill(ScreenPicture& p, int x0, int y0, int x1, int y1, uint8_t colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) p.pixels[size_t(y) * p.width + x] = colour;
}

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(HalfBlockView, FitsAnyTerminalAtFourToThree) {
  struct Case {
    int columns, rows;
    HalfBlockView::Area area;
  };
  const Case cases[] = {
      {80, 25, {7, 0, 66, 25}},
      {80, 24, {8, 0, 64, 24}},
      {10, 3, {1, 0, 8, 3}},
      {400, 120, {40, 0, 320, 120}},
      {200, 20, {73, 0, 53, 20}},
      {30, 100, {0, 44, 30, 11}},
      {1, 1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    EXPECT_EQ(HalfBlockView::Fit(c.columns, c.rows), c.area);
  }
}

TEST(HalfBlockView, DrawsChangedCellsOnlyAndKeepsThinLines) {
  ScreenPicture p = Blank(320, 200);
  Fill(p, 0, 0, 160, 100, 1);   // the top left quarter cyan
  Fill(p, 0, 150, 320, 151, 3);  // a line one pixel high across
  HalfBlockView view(HalfBlockView::Colour::kTrueColour);
  std::string out;
  view.Draw(p, 80, 25, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("48;2;85;255;255"), std::string::npos);
  // The line shows in a whole row of half blocks, however thin.
  EXPECT_GE(Count(out, "38;2;255;255;255") + Count(out, "48;2;255;255;255"), 1u);
  EXPECT_GE(Count(out, "\xE2\x96\x80") + Count(out, " "), 66u);
  out.clear();
  view.Draw(p, 80, 25, out);
  EXPECT_EQ(out, "");  // nothing changed
  Fill(p, 315, 192, 320, 200, 2);  // the bottom right corner's cell
  view.Draw(p, 80, 25, out);
  EXPECT_EQ(out, "\x1b[25;73H\x1b[48;2;255;85;255m \x1b[0m");
}

TEST(HalfBlockView, WithoutColourWritesBlockCharactersOnly) {
  ScreenPicture p = Blank(320, 200);
  Fill(p, 0, 0, 320, 8, 2);
  HalfBlockView view(HalfBlockView::Colour::kNone);
  std::string out;
  view.Draw(p, 80, 25, out);
  EXPECT_EQ(out.find("38;2"), std::string::npos);
  EXPECT_EQ(out.find("48;2"), std::string::npos);
  EXPECT_NE(out.find("\xE2\x96\x88"), std::string::npos);
  for (size_t at = out.find('\x1b'); at != std::string::npos; at = out.find('\x1b', at + 1)) {
    const size_t end = out.find_first_of("HJm", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(out[end] == 'H' || out.compare(at, end - at + 1, "\x1b[2J") == 0 ||
                out.compare(at, end - at + 1, "\x1b[0m") == 0)
        << out.substr(at, end - at + 1);
  }
}

TEST(HalfBlockView, CellsFallOnTheScreenWhereTheyShowIt) {
  ScreenPicture p = Blank(320, 200);
  HalfBlockView view(HalfBlockView::Colour::kTrueColour);
  std::string out;
  view.Draw(p, 80, 25, out);
  const auto [fx, fy] = view.ScreenPointAt(7, 0);  // the first cell of the picture
  EXPECT_DOUBLE_EQ(fx, 0.5 / 66);
  EXPECT_DOUBLE_EQ(fy, 0.5 / 25);
  const auto [lx, ly] = view.ScreenPointAt(0, 40);  // outside: its nearest edge
  EXPECT_DOUBLE_EQ(lx, 0.5 / 66);
  EXPECT_DOUBLE_EQ(ly, 24.5 / 25);
}

TEST(DisplayChoice, FromTheSettingAndTheTerminal) {
  using K = DisplayChoice::Kind;
  struct Case {
    const char *setting, *term, *no_color;
    K kind;
    bool colour, problem;
  };
  const Case cases[] = {
      {nullptr, "xterm", nullptr, K::kAuto, true, false},
      {"blocks", "xterm", nullptr, K::kBlocks, true, false},
      {"sixel", nullptr, nullptr, K::kSixel, true, false},
      {"window", "dumb", nullptr, K::kWindow, true, false},
      {"none", "xterm", nullptr, K::kNone, true, false},
      {"", "xterm", "", K::kAuto, true, false},
      {nullptr, "xterm", "1", K::kAuto, false, false},
      {nullptr, "dumb", nullptr, K::kNone, true, false},
      {"blocks", "dumb", nullptr, K::kNone, true, false},
      {"Window", "xterm", nullptr, K::kAuto, true, true},
  };
  for (const Case& c : cases) {
    const DisplayChoice d = DisplayChoice::From(c.setting, c.term, c.no_color);
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.colour, c.colour);
    EXPECT_EQ(!d.problem.empty(), c.problem);
  }
}

}  // namespace
}  // namespace pc
