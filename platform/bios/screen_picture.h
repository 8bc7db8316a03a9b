#pragma once
// What the adapter puts on the monitor, as a picture of palette indices:
// a graphics mode at its own pixel size, the text printed over it in the
// character generator's glyphs; a text mode as 9 x 16 pixel cells (720 x 400
// for 80 columns, as the VGA shows them) with the cursor; the mouse cursor
// over either. Every view (the terminal, the window, screenshots) shows it.
#include <cstdint>
#include <vector>

#include "platform/bios/graphics_screen.h"
#include "platform/bios/mouse_driver.h"
#include "platform/bios/text_screen.h"
#include "platform/bios/video_palette.h"

namespace pc {

struct ScreenPicture {
  int width = 0;
  int height = 0;
  // Whole-number stretches that give the picture the monitor's shape near
  // enough (640 x 200 is shown 1 across, 2 down).
  int stretch_x = 1;
  int stretch_y = 1;
  bool text_mode = true;
  std::vector<uint8_t> pixels;  // width x height palette indices, row after row
  Palette palette{};

  uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  Rgb colour(int x, int y) const { return palette[at(x, y)]; }
};

class ScreenComposer {
 public:
  // mouse may be nullptr (no driver, no cursor).
  ScreenComposer(const Memory& memory, const TextScreen& text, const GraphicsScreen& graphics,
                 const MouseDriver* mouse);

  // Composes the picture into out; false, leaving out as it was, when
  // nothing it shows has changed since the last call that composed.
  bool Compose(ScreenPicture& out);
  // The next Compose composes whatever happened.
  void Forget() { seen_.clear(); }

 private:
  void TakeSnapshot(std::vector<uint8_t>& into) const;
  void ComposeText(ScreenPicture& out) const;
  void ComposeGraphics(ScreenPicture& out) const;
  void DrawMouseArrow(ScreenPicture& out) const;

  const Memory& memory_;
  const TextScreen& text_;
  const GraphicsScreen& graphics_;
  const MouseDriver* mouse_;
  std::vector<uint8_t> seen_, scratch_;
};

}  // namespace pc
