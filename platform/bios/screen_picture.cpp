#include "platform/bios/screen_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/bios/bios_data_area.h"
#include "platform/bios/character_rom.h"
#include "platform/bios/graphics_text.h"

namespace pc {

namespace {
constexpr int kTextCellWidth = 9;
constexpr int kTextCellHeight = 16;
// The ninth column repeats the eighth for the line-drawing characters, so
// that their lines join; it is blank for the others.
constexpr uint8_t kLineDrawingFirst = 0xC0, kLineDrawingLast = 0xDF;
constexpr uint16_t kCursorHidden = 0x2000;
// The BIOS data that decides what is shown: mode, columns, page size and
// start, cursor positions and shape, active page (up to the CRTC port), and
// the rows. The tick count between them is not looked at.
constexpr uint16_t kShownDataFirst = bda::kVideoMode, kShownDataEnd = bda::kCrtcPort;

// The driver's default arrow, its hot spot at the top left: '#' is drawn in
// colour 0 and '*' turns the pixel's colour over (AND then XOR, as the
// driver's screen and cursor masks do); '.' leaves the pixel as it is.
constexpr const char* kArrow[] = {
    "#.........", "##........", "#*#.......", "#**#......", "#***#.....", "#****#....",
    "#*****#...", "#******#..", "#*******#.", "#********#", "#*****####", "#**#**#...",
    "#*#.#**#..", "##..#**#..", "#....#**#.", ".....####."};

// Stretches of 1 or 2 each way, whichever comes nearest to 4:3.
void ChooseStretch(ScreenPicture& p) {
  double best = 1e9;
  for (int sy = 1; sy <= 2; ++sy) {
    for (int sx = 1; sx <= 2; ++sx) {
      const double off = std::abs(std::log(double(p.width * sx) / (p.height * sy) / (4.0 / 3.0)));
      if (off < best - 1e-9) {
        best = off;
        p.stretch_x = sx;
        p.stretch_y = sy;
      }
    }
  }
}

void Resize(ScreenPicture& p, int width, int height) {
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(width) * height, 0);
  ChooseStretch(p);
}
}  // namespace

ScreenComposer::ScreenComposer(const Memory& memory, const TextScreen& text, const GraphicsScreen& graphics,
                               const MouseDriver* mouse)
    : memory_(memory), text_(text), graphics_(graphics), mouse_(mouse) {}

void ScreenComposer::TakeSnapshot(std::vector<uint8_t>& into) const {
  into.clear();
  auto append = [&into](const uint8_t* from, size_t n) { into.insert(into.end(), from, from + n); };
  append(memory_.data() + Linear(bda::kSegment, kShownDataFirst), kShownDataEnd - kShownDataFirst);
  into.push_back(memory_.Read8(bda::kSegment, bda::kRowsMinusOne));
  if (mouse_) {
    const int state[] = {mouse_->cursor_shown(), mouse_->x(), mouse_->y()};
    append(reinterpret_cast<const uint8_t*>(state), sizeof state);
  }
  const VideoMode& mode = text_.mode();
  const uint32_t page_start = mode.graphics ? 0 : uint32_t(text_.active_page()) * mode.page_bytes;
  append(memory_.data() + Linear(mode.segment, 0) + page_start, mode.page_bytes);
  if (const GraphicsLayout* g = mode.graphics) {
    append(memory_.data() + Linear(g->segment, 0), g->frame_bytes());
    if (g->kind == GraphicsLayout::Kind::kPlanar)
      for (int plane = 0; plane < 3; ++plane) append(graphics_.private_plane(plane), g->frame_bytes());
  }
}

bool ScreenComposer::Compose(ScreenPicture& out) {
  TakeSnapshot(scratch_);
  if (scratch_ == seen_) return false;
  seen_.swap(scratch_);
  if (text_.mode().graphics) {
    ComposeGraphics(out);
  } else {
    ComposeText(out);
  }
  return true;
}

void ScreenComposer::ComposeText(ScreenPicture& out) const {
  const int columns = text_.columns(), rows = text_.rows();
  out.text_mode = true;
  out.palette = ModePalette(text_.mode());
  Resize(out, columns * kTextCellWidth, rows * kTextCellHeight);
  const uint8_t page = text_.active_page();
  int mouse_row = -1, mouse_column = -1;
  if (mouse_ && mouse_->cursor_shown()) {
    const MouseDriver::Extent e = mouse_->extent();
    mouse_row = mouse_->y() / e.step_y;
    mouse_column = mouse_->x() / e.step_x;
  }
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      Cell cell = text_.Read(page, uint8_t(row), uint8_t(column));
      // The driver's text cursor: the colours turned over, blink and
      // brightness dropped (screen mask 77FFh, cursor mask 7700h).
      if (row == mouse_row && column == mouse_column) cell.attribute = uint8_t((cell.attribute & 0x77) ^ 0x77);
      const uint8_t fg = cell.attribute & 0x0F, bg = (cell.attribute >> 4) & 0x07;
      const uint8_t* glyph = Glyph(cell.character, kTextCellHeight);
      const bool ninth = cell.character >= kLineDrawingFirst && cell.character <= kLineDrawingLast;
      for (int line = 0; line < kTextCellHeight; ++line) {
        uint8_t* to = &out.pixels[size_t(row * kTextCellHeight + line) * out.width + column * kTextCellWidth];
        const uint8_t bits = glyph[line];
        for (int i = 0; i < 8; ++i) to[i] = (bits << i) & 0x80 ? fg : bg;
        to[8] = ninth && (bits & 1) ? fg : bg;
      }
    }
  }
  const CursorPosition c = text_.Cursor(page);
  const uint16_t shape = text_.cursor_shape();
  const int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
  if ((shape & kCursorHidden) || start > end || c.row >= rows || c.column >= columns) return;
  // The shape counts the lines of an 8-line cell.
  const uint8_t fg = text_.Read(page, c.row, c.column).attribute & 0x0F;
  for (int line = start * 2 + 1; line <= std::min(end * 2 + 1, kTextCellHeight - 1); ++line) {
    uint8_t* to = &out.pixels[size_t(c.row * kTextCellHeight + line) * out.width + c.column * kTextCellWidth];
    std::fill_n(to, kTextCellWidth, fg);
  }
}

void ScreenComposer::ComposeGraphics(ScreenPicture& out) const {
  const VideoMode& mode = text_.mode();
  const GraphicsLayout& g = *mode.graphics;
  out.text_mode = false;
  out.palette = ModePalette(mode);
  Resize(out, g.width, g.height);
  for (int y = 0; y < g.height; ++y) graphics_.DecodeRow(g, y, &out.pixels[size_t(y) * g.width]);
  const TextCellGeometry cell = GraphicsCellGeometry(mode);
  for (int row = 0; row < mode.rows; ++row) {
    for (int column = 0; column < mode.columns; ++column) {
      const Cell c = text_.Read(0, uint8_t(row), uint8_t(column));
      const uint8_t colour = GlyphColour(g, c.attribute);
      const uint8_t* glyph = Glyph(c.character, cell.height);
      for (int line = 0; line < cell.height; ++line) {
        uint8_t* to = &out.pixels[size_t(row * cell.height + line) * g.width + column * cell.width];
        for (int i = 0; i < cell.width; ++i)
          if ((glyph[line] << i) & 0x80) to[i] = colour;
      }
    }
  }
  if (mouse_ && mouse_->cursor_shown()) DrawMouseArrow(out);
}

void ScreenComposer::DrawMouseArrow(ScreenPicture& out) const {
  const MouseDriver::Extent e = mouse_->extent();
  const int hot_x = mouse_->x() * out.width / e.width, hot_y = mouse_->y() * out.height / e.height;
  const auto invert = uint8_t(std::min(text_.mode().graphics->colours(), 16u) - 1);
  for (int row = 0; row < int(std::size(kArrow)); ++row) {
    for (int i = 0; kArrow[row][i]; ++i) {
      const int x = hot_x + i, y = hot_y + row;
      if (kArrow[row][i] == '.' || x >= out.width || y >= out.height) continue;
      out.pixels[size_t(y) * out.width + x] = kArrow[row][i] == '*' ? invert : 0;
    }
  }
}

}  // namespace pc
