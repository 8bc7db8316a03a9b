#include "platform/host/screen_renderer.h"

#include <algorithm>

#include "platform/host/cp437.h"

namespace pc {

namespace {
constexpr uint16_t kUnknown = 0xFFFF;
// PC colour numbers (blue is 1, red 4) as ANSI colour numbers (red is 1, blue 4).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint16_t kCursorHidden = 0x2000;  // start-line bit 5 of the cursor shape
}  // namespace

ScreenRenderer::ScreenRenderer(TextScreen& screen, int output_fd)
    : screen_(screen), writer_(output_fd), output_fd_(output_fd) {
  Invalidate();
}

void ScreenRenderer::Invalidate() {
  view_.SetTerminalSize(QueryTerminalSize(output_fd_, view_.terminal_size()));
  ForgetShown();
}

// The terminal is cleared and every cell counts as not shown.
void ScreenRenderer::ForgetShown() {
  std::fill(shown_.begin(), shown_.end(), kUnknown);
  shown_attribute_ = -1;
  shown_cursor_row_ = -1;
  out_ += "\x1b[0m\x1b[2J";
}

std::string ScreenRenderer::AttributeSequence(uint8_t attribute) {
  const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  std::string s = "\x1b[0;";
  s += std::to_string((fg & 8 ? 90 : 30) + kPcToAnsi[fg & 7]);
  s += ';';
  s += std::to_string(40 + kPcToAnsi[bg]);
  s += 'm';
  return s;
}

void ScreenRenderer::AppendMove(int row, int column) {
  out_ += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

void ScreenRenderer::Draw() {
  const VideoMode& mode = screen_.mode();
  const uint8_t columns = screen_.columns(), rows = screen_.rows();
  // A graphics mode, its text included, is not drawn on the terminal, which
  // goes on showing the last text screen.
  if (!mode.text) return;
  if (columns != shown_columns_ || shown_.size() != size_t(columns) * rows) {
    shown_columns_ = columns;
    shown_.assign(size_t(columns) * rows, kUnknown);
  }
  const uint8_t page = screen_.active_page();
  const CursorPosition c = screen_.Cursor(page);
  // A window that moved shows other cells in every place: all drawn anew.
  if (view_.Follow(rows, columns, c.row, c.column)) ForgetShown();
  const int top = view_.top(), left = view_.left();
  bool moved = false;
  for (int row = top; row < top + view_.rows(); ++row) {
    int next_column = -1;  // where the terminal's cursor is after the last cell drawn
    for (int col = left; col < left + view_.columns(); ++col) {
      const Cell cell = screen_.Read(page, uint8_t(row), uint8_t(col));
      const uint16_t packed = uint16_t(cell.character | cell.attribute << 8);
      uint16_t& shown = shown_[size_t(row) * columns + col];
      if (shown == packed) continue;
      shown = packed;
      if (next_column != col) AppendMove(row - top, col - left);
      if (cell.attribute != shown_attribute_) {
        out_ += AttributeSequence(cell.attribute);
        shown_attribute_ = cell.attribute;
      }
      AppendCp437AsUtf8(cell.character, out_);
      next_column = col + 1;
      moved = true;
    }
  }
  const bool visible = !(screen_.cursor_shape() & kCursorHidden) && c.row >= top && c.row < top + view_.rows() &&
                       c.column >= left && c.column < left + view_.columns();
  if (moved || c.row != shown_cursor_row_ || c.column != shown_cursor_column_ || visible != shown_cursor_visible_) {
    if (visible) {
      AppendMove(c.row - top, c.column - left);
      out_ += "\x1b[?25h";
    } else {
      out_ += "\x1b[?25l";
    }
    shown_cursor_row_ = c.row;
    shown_cursor_column_ = c.column;
    shown_cursor_visible_ = visible;
  }
  if (bell_pending_) {
    out_ += '\a';
    bell_pending_ = false;
  }
  if (!out_.empty()) {
    writer_.Write(out_.data(), out_.size());
    out_.clear();
  }
}

}  // namespace pc
