// Graphics on the terminal: the half-block view's fit and sampling, what it
// writes (only changed cells; no colour under NO_COLOR), where terminal
// cells fall on the screen, and the LUMBASIC_DISPLAY choice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// What the terminal shows after the view's output: each cell's upper and
// lower colour.
class ShownCells {
 public:
  ShownCells(const std::string& out, int columns, int rows) : columns_(columns), cells_(size_t(columns) * rows) {
    Rgb fg{}, bg{};
    int row = 0, column = 0;
    for (size_t i = 0; i < out.size();) {
      if (out[i] == '\x1b') {
        const size_t end = out.find_first_of("HJm", i + 2);
        std::vector<int> n;
        for (size_t at = i + 2; at < end; at = out.find(';', at) + 1) {
          n.push_back(std::atoi(out.c_str() + at));
          if (out.find(';', at) > end) break;
        }
        if (out[end] == 'H') {
          row = n[0] - 1;
          column = n[1] - 1;
        }
        for (size_t k = 0; out[end] == 'm' && k + 4 < n.size(); ++k)
          if ((n[k] == 38 || n[k] == 48) && n[k + 1] == 2) {
            (n[k] == 38 ? fg : bg) = Rgb{uint8_t(n[k + 2]), uint8_t(n[k + 3]), uint8_t(n[k + 4])};
            k += 4;
          }
        i = end + 1;
      } else if (out.compare(i, 3, "\xE2\x96\x80") == 0) {
        cells_[size_t(row) * columns_ + column++] = {fg, bg};
        i += 3;
      } else {
        cells_[size_t(row) * columns_ + column++] = {bg, bg};
        i += 1;
      }
    }
  }
  // The colour of half `half` (0 upper, 1 lower) of a cell.
  Rgb At(int column, int row, int half) const {
    const auto& cell = cells_[size_t(row) * columns_ + column];
    return half == 0 ? cell.first : cell.second;
  }
  int CountOf(Rgb colour) const {
    int n = 0;
    for (const auto& [upper, lower] : cells_) n += (upper == colour) + (lower == colour);
    return n;
  }

 private:
  int columns_;
  std::vector<std::pair<Rgb, Rgb>> cells_;
};

// The fan of docs/rainbow.bas: 144 one-pixel rays in 72 colours over a ramp
// of 16 grey bands. At 80 x 25 a sample is about 5 x 4 pixels, a ray's part
// of it a quarter; every ray colour must still show.
TEST(HalfBlockView, ThinLinesShowOverABusyBackground) {
  ScreenPicture p = Blank(320, 200);
  for (int i = 0; i < 16; ++i) p.palette[16 + i] = {uint8_t(i * 16), uint8_t(i * 16), uint8_t(i * 16)};
  for (int i = 0; i < 72; ++i) p.palette[32 + i] = {255, uint8_t(i * 3), 100};
  for (int y = 0; y < 200; ++y) Fill(p, 0, y, 320, y + 1, uint8_t(16 + y / 13));
  for (int ray = 0; ray < 144; ++ray) {
    const double angle = ray * 3.14159265358979 / 72;
    for (int r = 0; r < 300; ++r) {
      const int x = 160 + int(r / 2.0 * std::cos(angle)), y = 96 + int(r / 2.0 * 88 / 150 * std::sin(angle));
      if (x >= 0 && x < 320 && y >= 0 && y < 200) p.pixels[size_t(y) * 320 + x] = uint8_t(32 + ray % 72);
    }
  }
  HalfBlockView view(HalfBlockView::Colour::kTrueColour);
  std::string out;
  view.Draw(p, 80, 25, out);
  const ShownCells shown(out, 80, 25);
  for (int i = 0; i < 72; ++i) EXPECT_GE(shown.CountOf(p.palette[32 + i]), 2) << "ray colour " << i;
  // The ramp still shows between the rays, not a wheel of solid colour.
  int grey = 0;
  for (int i = 0; i < 16; ++i) grey += shown.CountOf(p.palette[16 + i]);
  EXPECT_GT(grey, 66 * 50 / 2);
}

// Text in a graphics mode, reduced to its strokes: one-pixel-wide lines with
// three-pixel gaps, over black and over a filled area. Where a sample is
// two pixels wide each stroke and each gap keeps its own column of cells;
// at 80 x 25 a lone stroke still shows over either.
TEST(HalfBlockView, StrokesAndTheirGapsStayApartOverAnyArea) {
  ScreenPicture p = Blank(320, 200);
  Fill(p, 0, 100, 320, 200, 1);  // cyan below, black above
  for (int x = 0; x < 320; x += 4) {
    Fill(p, x, 20, x + 1, 60, 3);
    Fill(p, x, 130, x + 1, 170, 3);
  }
  HalfBlockView view(HalfBlockView::Colour::kTrueColour);
  std::string out;
  view.Draw(p, 160, 60, out);  // 160 columns over 320 pixels, 120 half rows over 200
  ShownCells shown(out, 160, 60);
  const Rgb white = p.palette[3];
  for (int half_row : {24, 90}) {  // pixel rows 40 and 150
    for (int column = 0; column < 160; ++column)
      EXPECT_EQ(shown.At(column, half_row / 2, half_row % 2) == white, column % 2 == 0) << column << "," << half_row;
  }
  // A single stroke at 80 x 25, over black and over the filled area: a cell
  // of it in every half row.
  ScreenPicture q = Blank(320, 200);
  Fill(q, 0, 100, 320, 200, 1);
  Fill(q, 161, 0, 162, 200, 3);
  out.clear();
  view.Draw(q, 80, 25, out);
  shown = ShownCells(out, 80, 25);
  for (int half_row = 0; half_row < 50; ++half_row) {
    int strokes = 0;
    for (int column = 0; column < 80; ++column) strokes += shown.At(column, half_row / 2, half_row % 2) == white;
    EXPECT_EQ(strokes, 1) << half_row;
  }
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
