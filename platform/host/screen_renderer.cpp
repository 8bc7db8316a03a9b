#include "platform/host/screen_renderer.h"

#include <sys/ioctl.h>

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

void ScreenRenderer::Display(uint8_t ch) {
  if (ch == 0x07) bell_pending_ = true;
}

void ScreenRenderer::Invalidate() {
  QuerySize();
  shown_.assign(size_t(80) * 25, kUnknown);
  shown_attribute_ = -1;
  shown_cursor_row_ = -1;
  out_ += "\x1b[0m\x1b[2J";
  if (graphics_) graphics_->Forget();
}

void ScreenRenderer::QuerySize() {
  winsize ws{};
  if (ioctl(output_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    term_rows_ = ws.ws_row;
    term_columns_ = ws.ws_col;
  }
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
  if (!mode.text && graphics_ && graphics_->enabled()) {
    DrawGraphics();
    return;
  }
  if (!mode.text) return;  // the terminal goes on showing the last text screen
  if (showing_graphics_ || columns != shown_columns_ || shown_.size() != size_t(columns) * rows) {
    showing_graphics_ = false;
    shown_columns_ = columns;
    out_ += "\x1b[0m\x1b[2J";
    shown_.assign(size_t(columns) * rows, kUnknown);
    shown_attribute_ = -1;
  }
  const uint8_t page = screen_.active_page();
  const int visible_rows = std::min<int>(rows, term_rows_);
  const int visible_columns = std::min<int>(columns, term_columns_);
  bool moved = false;
  for (int row = 0; row < visible_rows; ++row) {
    int next_column = -1;  // where the terminal's cursor is after the last cell drawn
    for (int col = 0; col < visible_columns; ++col) {
      const Cell cell = screen_.Read(page, uint8_t(row), uint8_t(col));
      const uint16_t packed = uint16_t(cell.character | cell.attribute << 8);
      uint16_t& shown = shown_[size_t(row) * columns + col];
      if (shown == packed) continue;
      shown = packed;
      if (next_column != col) AppendMove(row, col);
      if (cell.attribute != shown_attribute_) {
        out_ += AttributeSequence(cell.attribute);
        shown_attribute_ = cell.attribute;
      }
      AppendCp437AsUtf8(cell.character, out_);
      next_column = col + 1;
      moved = true;
    }
  }
  const CursorPosition c = screen_.Cursor(page);
  const bool visible = !(screen_.cursor_shape() & kCursorHidden) && c.row < visible_rows &&
                       c.column < visible_columns;
  if (moved || c.row != shown_cursor_row_ || c.column != shown_cursor_column_ || visible != shown_cursor_visible_) {
    if (visible) {
      AppendMove(c.row, c.column);
      out_ += "\x1b[?25h";
    } else {
      out_ += "\x1b[?25l";
    }
    shown_cursor_row_ = c.row;
    shown_cursor_column_ = c.column;
    shown_cursor_visible_ = visible;
  }
  WriteOut();
}

void ScreenRenderer::DrawGraphics() {
  if (!showing_graphics_) {
    showing_graphics_ = true;
    graphics_->Forget();
    shown_cursor_visible_ = false;
    shown_cursor_row_ = -1;
    out_ += "\x1b[?25l";
  }
  const size_t start = out_.size();
  graphics_->Draw(term_columns_, term_rows_, out_);
  // A frame is many cells: as one update on the terminals that hold the
  // screen until its end (others ignore the two sequences).
  if (out_.size() > start) {
    out_.insert(start, "\x1b[?2026h");
    out_ += "\x1b[?2026l";
  }
  WriteOut();
}

void ScreenRenderer::WriteOut() {
  if (bell_pending_) {
    out_ += '\a';
    bell_pending_ = false;
  }
  if (out_.empty()) return;
  writer_.Write(out_.data(), out_.size());
  out_.clear();
}

std::pair<double, double> ScreenRenderer::ScreenPointAt(int column, int row) const {
  if (showing_graphics_) return graphics_->ScreenPointAt(column, row);
  const int columns = std::max<int>(screen_.columns(), 1), rows = std::max<int>(screen_.rows(), 1);
  return {(std::clamp(column, 0, columns - 1) + 0.5) / columns, (std::clamp(row, 0, rows - 1) + 0.5) / rows};
}

}  // namespace pc
