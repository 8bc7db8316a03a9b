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

ScreenRenderer::ScreenRenderer(TextScreen& screen, int output_fd, bool colour)
    : screen_(screen), writer_(output_fd), output_fd_(output_fd), colour_(colour) {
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
  shown_sequence_ = "\x1b[0m";
  out_ += shown_sequence_ + "\x1b[2J";
  if (graphics_) graphics_->Forget();
}

std::string ScreenRenderer::AttributeSequence(uint8_t attribute, bool colour) {
  const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  if (!colour) {
    std::string s = "\x1b[0";
    if (fg == bg) return s + ";8m";
    if (fg & 8) s += ";1";
    if (bg != 0) s += ";7";
    return s + 'm';
  }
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
        shown_attribute_ = cell.attribute;
        // Without colour many attributes look alike: each look sent once.
        std::string sequence = AttributeSequence(cell.attribute, colour_);
        if (sequence != shown_sequence_) {
          out_ += sequence;
          shown_sequence_ = std::move(sequence);
        }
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
  const TerminalSize terminal = view_.terminal_size();
  graphics_->Draw(terminal.columns, terminal.rows, out_);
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
  // The terminal shows the view's part of the text screen.
  const int columns = std::max<int>(screen_.columns(), 1), rows = std::max<int>(screen_.rows(), 1);
  const int c = std::clamp(column + view_.left(), 0, columns - 1), r = std::clamp(row + view_.top(), 0, rows - 1);
  return {(c + 0.5) / columns, (r + 0.5) / rows};
}

}  // namespace pc
