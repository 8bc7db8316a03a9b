#include "platform/host/screen_view.h"

#include <sys/ioctl.h>

#include <algorithm>

namespace pc {

namespace {
// The start of a window of `size` over `total` cells that keeps `point`
// inside, moved from where it began by whole steps.
int Place(int start, int size, int total, int point, int step) {
  if (point < start) start -= (start - point + step - 1) / step * step;
  if (point >= start + size) start += (point - (start + size) + step) / step * step;
  return std::clamp(start, 0, std::max(0, total - size));
}
}  // namespace

TerminalSize QueryTerminalSize(int fd, TerminalSize fallback) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) return TerminalSize{ws.ws_row, ws.ws_col};
  return fallback;
}

bool ScreenView::Follow(int picture_rows, int picture_columns, int row, int column) {
  const int rows = std::min(picture_rows, terminal_.rows);
  const int columns = std::min(picture_columns, terminal_.columns);
  // Rows scroll one at a time, as the screen itself does; sideways the
  // window jumps by half its width, so that typing along a line does not
  // shift the whole picture at every key.
  const int top = Place(top_, rows, picture_rows, row, 1);
  const int left = Place(left_, columns, picture_columns, column, std::max(1, columns / 2));
  const bool moved = top != top_ || left != left_ || rows != rows_ || columns != columns_;
  top_ = top, left_ = left, rows_ = rows, columns_ = columns;
  return moved;
}

}  // namespace pc
