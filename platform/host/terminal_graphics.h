#pragma once
// Graphics modes on the terminal: the adapter's picture (screen_picture.h)
// drawn in half blocks, or as sixel images where the terminal draws them.
// Only what changed is drawn: nothing while video memory shows the same,
// else the changed cells of the half blocks, or the sixel image's strips of
// character rows that changed. The text screen renderer hands over to it
// while a graphics mode is set and writes what it appends. Unset, the
// display asks the terminal once, when it first shows a graphics mode,
// whether it draws sixel images; half blocks are drawn until it answers.
// A terminal takes its time over what it is sent: after a large frame the
// next waits until the terminal could have drawn it (kNanosecondsPerByte),
// so that a program that changes the whole picture all the time costs the
// terminal a bounded rate of bytes, not a backlog.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/bios/screen_picture.h"
#include "platform/host/display_choice.h"
#include "platform/host/half_block_view.h"
#include "platform/machine/clock.h"

namespace pc {

class TerminalGraphics {
 public:
  // 4 MB a second.
  static constexpr uint64_t kNanosecondsPerByte = 250;

  // output_fd is asked for the size of the terminal's cells in pixels.
  TerminalGraphics(std::unique_ptr<ScreenComposer> composer, const DisplayChoice& choice, int output_fd,
                   Clock& clock);

  // Asks the terminal for its attributes (TerminalSession::AskAttributes).
  void SetAttributesRequest(std::function<void()> ask) { ask_ = std::move(ask); }
  // The terminal's answer: whether it draws sixel images.
  void SetSixel(bool sixel);

  void Draw(int term_columns, int term_rows, std::string& out);
  // The next draw repaints the whole picture.
  void Forget();
  std::pair<double, double> ScreenPointAt(int column, int row) const;
  bool enabled() const { return enabled_; }
  // When a frame held back for the terminal's sake is due (clock
  // nanoseconds), or UINT64_MAX.
  uint64_t held_frame_due() const { return held_ ? next_frame_ns_ : UINT64_MAX; }

 private:
  struct SixelLayout {
    int cell_width = 0, cell_height = 0, scale = 1, left = 0, top = 0, columns = 0, rows = 0;
    int width = 0, height = 0;  // of the image in pixels
    bool operator==(const SixelLayout&) const = default;
  };
  SixelLayout LayOutSixel(int term_columns, int term_rows) const;
  void DrawSixel(int term_columns, int term_rows, bool changed, std::string& out);

  std::unique_ptr<ScreenComposer> composer_;
  ScreenPicture picture_;
  HalfBlockView blocks_;
  int output_fd_;
  bool enabled_;
  bool ask_first_;
  bool sixel_;
  std::function<void()> ask_;
  Clock& clock_;
  uint64_t next_frame_ns_ = 0;
  bool held_ = false;
  bool repaint_ = true;
  SixelLayout sixel_layout_;
  ScreenPicture sixel_shown_;  // the picture the sixel image shows
};

}  // namespace pc
