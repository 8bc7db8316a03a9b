#pragma once
// Draws the text screen in video memory on the terminal: only the cells that
// changed since the last draw, with their colours, then the cursor. A
// terminal smaller than the screen shows the part around the cursor
// (screen_view.h), and a resize redraws it. DOS display output itself
// is not written (the screen memory already holds its effect); the
// terminal's bell rings when the virtual PC asks for it (Bell). A graphics
// mode is drawn by the terminal graphics attached (terminal_graphics.h),
// if any. Without colour (NO_COLOR) an attribute is drawn as a monochrome
// adapter drew it: bright text bold, a coloured background reversed, text
// in its background's colour hidden.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/bios/text_screen.h"
#include "platform/dos/display_sink.h"
#include "platform/host/pipe_display.h"
#include "platform/host/screen_view.h"
#include "platform/host/terminal_graphics.h"

namespace pc {

class ScreenRenderer final : public DisplaySink {
 public:
  ScreenRenderer(TextScreen& screen, int output_fd, bool colour = true);

  // DisplaySink: display output is not written here.
  void Display(uint8_t) override {}
  // Draws what changed (cheap when nothing did).
  void Flush() override { Draw(); }
  void Bell() { bell_pending_ = true; }

  void Draw();
  // The next draw repaints everything, at the terminal's size as it is now
  // (after a resize or a child process).
  void Invalidate();
  void AttachGraphics(std::unique_ptr<TerminalGraphics> graphics) { graphics_ = std::move(graphics); }
  // Where the centre of a terminal cell shows the screen, as fractions of
  // its width and height (for the mouse).
  std::pair<double, double> ScreenPointAt(int column, int row) const;

  // The SGR sequence for a PC attribute: 16 foreground colours, 8
  // background; without colour, only bold, reverse and hidden.
  static std::string AttributeSequence(uint8_t attribute, bool colour = true);

 private:
  void ForgetShown();
  void AppendMove(int row, int column);
  void DrawGraphics();
  void WriteOut();

  TextScreen& screen_;
  FdWriter writer_;
  int output_fd_;
  bool colour_;
  ScreenView view_;
  std::vector<uint16_t> shown_;  // character | attribute << 8, per cell; 0xFFFF = unknown
  uint8_t shown_columns_ = 0;
  int shown_attribute_ = -1;
  std::string shown_sequence_;  // the attribute's, as last sent
  int shown_cursor_row_ = -1, shown_cursor_column_ = -1;
  bool shown_cursor_visible_ = false;
  bool bell_pending_ = false;
  std::string out_;
  std::unique_ptr<TerminalGraphics> graphics_;
  bool showing_graphics_ = false;
};

}  // namespace pc
