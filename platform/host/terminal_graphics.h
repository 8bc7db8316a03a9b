#pragma once
// Graphics modes on the terminal: the adapter's picture (screen_picture.h)
// drawn in half blocks, or as a sixel image where the terminal draws them.
// Only what changed is drawn: nothing when video memory shows the same, the
// changed cells otherwise. The text screen renderer hands over to it while
// a graphics mode is set and writes what it appends.
#include <memory>
#include <string>
#include <utility>

#include "platform/bios/screen_picture.h"
#include "platform/host/display_choice.h"
#include "platform/host/half_block_view.h"

namespace pc {

class TerminalGraphics {
 public:
  TerminalGraphics(std::unique_ptr<ScreenComposer> composer, const DisplayChoice& choice);

  void Draw(int term_columns, int term_rows, std::string& out);
  // The next draw repaints the whole picture.
  void Forget();
  std::pair<double, double> ScreenPointAt(int column, int row) const { return blocks_.ScreenPointAt(column, row); }
  bool enabled() const { return enabled_; }

 private:
  std::unique_ptr<ScreenComposer> composer_;
  ScreenPicture picture_;
  HalfBlockView blocks_;
  bool enabled_;
  bool repaint_ = true;
};

}  // namespace pc
