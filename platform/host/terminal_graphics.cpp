/*
 * Draws the composed picture as escape sequences appended to the caller's string, in half blocks
 * or as sixels. Draw decides whether a frame is due, has the composer refresh picture_ and passes
 * it to one of the two painters. The sixel path keeps the layout and picture it last sent,
 * compares the next frame with them, and uses the same layout to map cells back to screen points.
 */
#include "platform/host/terminal_graphics.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host/sixel_encoder.h"

namespace pc {

namespace {
// A terminal that does not tell its cells' size in pixels is taken to
// have cells of this size.
constexpr int kGuessedCellWidth = 10, kGuessedCellHeight = 20;
}  // namespace

TerminalGraphics::TerminalGraphics(std::unique_ptr<ScreenComposer> composer, const DisplayChoice& choice,
                                   int output_fd, Clock& clock)
    : composer_(std::move(composer)),
      blocks_(choice.colour ? HalfBlockView::Colour::kTrueColour : HalfBlockView::Colour::kNone),
      output_fd_(output_fd),
      enabled_(choice.kind != DisplayChoice::Kind::kNone && choice.kind != DisplayChoice::Kind::kWindow),
      // Sixel images are colour: without colour, only when forced.
      ask_first_(choice.kind == DisplayChoice::Kind::kAuto && choice.colour),
      sixel_(choice.kind == DisplayChoice::Kind::kSixel),
      clock_(clock) {}

void TerminalGraphics::SetSixel(bool sixel) {
  if (sixel == sixel_) return;
  sixel_ = sixel;
  // What one way of drawing left on the screen is no base for the other's partial updates, so a
  // switch starts from nothing.
  Forget();
}

void TerminalGraphics::Forget() {
  repaint_ = true;
  blocks_.Forget();
  composer_->Forget();
}

void TerminalGraphics::Draw(int term_columns, int term_rows, std::string& out) {
  if (!enabled_) return;
  if (ask_first_ && ask_) {
    ask_first_ = false;
    ask_();
  }
  const uint64_t now = clock_.NowNs();
  held_ = now < next_frame_ns_;
  // Leaving before Compose means that no report of a change is used up on a frame that is not
  // drawn.
  if (held_) return;
  const size_t before = out.size();
  const bool changed = composer_->Compose(picture_);
  if (sixel_) {
    DrawSixel(term_columns, term_rows, changed, out);
  } else if (changed || repaint_ || !(HalfBlockView::Fit(term_columns, term_rows) == blocks_.area())) {
    repaint_ = false;
    blocks_.Draw(picture_, term_columns, term_rows, out);
  }
  // The bytes appended set the wait: 40,000 of them put the next frame 10 ms off, while a draw
  // that adds nothing leaves it due at once.
  next_frame_ns_ = now + (out.size() - before) * kNanosecondsPerByte;
}

TerminalGraphics::SixelLayout TerminalGraphics::LayOutSixel(int term_columns, int term_rows) const {
  SixelLayout l;
  winsize ws{};
  const bool known = ioctl(output_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0 &&
                     ws.ws_col > 0 && ws.ws_row > 0;
  l.cell_width = known ? std::max(1, ws.ws_xpixel / ws.ws_col) : kGuessedCellWidth;
  l.cell_height = known ? std::max(1, ws.ws_ypixel / ws.ws_row) : kGuessedCellHeight;
  // The last row stays free: an image that reaches it would scroll the screen.
  const int room_rows = std::max(1, term_rows - 1);
  const int pw = picture_.width * picture_.stretch_x, ph = picture_.height * picture_.stretch_y;
  // The largest whole factor that fits both ways, but at least 1 even if the picture is then too
  // big. On 80 by 25 cells of 10 by 20 pixels, a 320 by 200 picture gets min(800 / 320, 480 / 200)
  // = 2 and covers 64 columns and 20 rows, with left 8 and top 2.
  l.scale = std::max(1, std::min(term_columns * l.cell_width / std::max(pw, 1),
                                 room_rows * l.cell_height / std::max(ph, 1)));
  l.width = pw * l.scale;
  l.height = ph * l.scale;
  l.columns = (l.width + l.cell_width - 1) / l.cell_width;
  l.rows = (l.height + l.cell_height - 1) / l.cell_height;
  l.left = std::max(0, (term_columns - l.columns) / 2);
  l.top = std::max(0, (room_rows - l.rows) / 2);
  return l;
}

void TerminalGraphics::DrawSixel(int term_columns, int term_rows, bool changed, std::string& out) {
  const SixelLayout layout = LayOutSixel(term_columns, term_rows);
  // Sizes must match before rows are compared, because the loop below reads both pixel arrays at
  // the same offsets. A new palette recolours pixels whose stored values stay the same, which that
  // loop would miss.
  const bool whole = repaint_ || !(layout == sixel_layout_) || sixel_shown_.width != picture_.width ||
                     sixel_shown_.height != picture_.height || !(sixel_shown_.palette == picture_.palette);
  if (!whole && !changed) return;
  auto place = [&](int cell_row) {
    out += "\x1b[";
    out += std::to_string(layout.top + cell_row + 1);
    out += ';';
    out += std::to_string(layout.left + 1);
    out += 'H';
  };
  if (whole) {
    out += "\x1b[0m\x1b[2J";
    place(0);
    AppendSixel(picture_, layout.scale, 0, layout.height, out);
  } else {
    // The character rows that show a picture row that changed, drawn again
    // as strips of consecutive rows.
    const int rows_per_pixel = layout.scale * picture_.stretch_y;
    std::vector<bool> dirty(size_t(layout.rows), false);
    for (int y = 0; y < picture_.height; ++y) {
      const size_t at = size_t(y) * picture_.width;
      if (std::memcmp(&picture_.pixels[at], &sixel_shown_.pixels[at], size_t(picture_.width)) == 0) continue;
      // A picture row can straddle character rows: at 3 pixels a row and cells 20 high, row 6
      // covers pixels 18 to 20 and marks rows 0 and 1.
      const int first = y * rows_per_pixel / layout.cell_height;
      const int last = ((y + 1) * rows_per_pixel - 1) / layout.cell_height;
      for (int r = first; r <= last && r < layout.rows; ++r) dirty[size_t(r)] = true;
    }
    for (int r = 0; r < layout.rows;) {
      if (!dirty[size_t(r)]) {
        ++r;
        continue;
      }
      int end = r;
      while (end < layout.rows && dirty[size_t(end)]) ++end;
      place(r);
      AppendSixel(picture_, layout.scale, r * layout.cell_height, (end - r) * layout.cell_height, out);
      r = end;
    }
  }
  repaint_ = false;
  sixel_layout_ = layout;
  sixel_shown_ = picture_;
}

std::pair<double, double> TerminalGraphics::ScreenPointAt(int column, int row) const {
  if (!sixel_) return blocks_.ScreenPointAt(column, row);
  const SixelLayout& l = sixel_layout_;
  // The added half aims at the cell's centre; cells in the margins are clamped to the nearest
  // edge.
  const double x = ((column - l.left) + 0.5) * l.cell_width, y = ((row - l.top) + 0.5) * l.cell_height;
  return {std::clamp(x / std::max(l.width, 1), 0.0, 1.0), std::clamp(y / std::max(l.height, 1), 0.0, 1.0)};
}

}  // namespace pc
