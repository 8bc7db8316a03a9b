#pragma once
// The part of the picture a terminal shows. A terminal at least as large as
// the picture shows all of it from the top left; a smaller one shows a
// window onto it that follows a point of interest (the cursor), moved only
// as far as it must to keep that point inside, so that what the user types
// stays in sight. Sizes are in the terminal's character cells; a picture
// drawn at another scale (pixels in half-block cells, say) gives its size
// and point in those cells.
namespace pc {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

// The size of the terminal on fd; `fallback` when it has none.
TerminalSize QueryTerminalSize(int fd, TerminalSize fallback);

class ScreenView {
 public:
  void SetTerminalSize(TerminalSize size) { terminal_ = size; }
  TerminalSize terminal_size() const { return terminal_; }

  // Places the window over a picture of picture_rows x picture_columns so
  // that (row, column) lies inside it. True when what the window shows
  // moved (a new picture size, the terminal's size, or the point): every
  // visible cell must then be drawn again.
  bool Follow(int picture_rows, int picture_columns, int row, int column);

  // The window, in picture cells: its top left corner and its size (no
  // larger than either the picture or the terminal).
  int top() const { return top_; }
  int left() const { return left_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  TerminalSize terminal_;
  int top_ = 0, left_ = 0, rows_ = 0, columns_ = 0;
};

}  // namespace pc
