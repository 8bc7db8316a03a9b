#pragma once
// The console device's drawing in graphics modes: the control-code sequences
// of CLG (10h), GCOL (12h a b) and PLOT (19h k xl xh yl yh), carried out on
// the pixels of the current mode (docs/graphics.md has the actions and the
// PLOT codes). Coordinates are signed 16-bit pixels from the top left; what
// falls outside the screen is clipped. In text modes the bytes are not taken
// here: the device shows them as characters, as the BIOS would.
#include <array>
#include <cstdint>

#include "platform/bios/graphics_screen.h"

namespace pc {

class GraphicsCommands {
 public:
  explicit GraphicsCommands(GraphicsScreen& screen) : screen_(screen) {}

  // True when ch belongs to a sequence (it is then used up here).
  bool Accept(uint8_t ch);

  struct Point {
    int x = 0;
    int y = 0;
  };
  Point cursor() const { return cursor_; }

 private:
  struct Paint {
    uint8_t action = 0;
    uint8_t colour = 0;
  };

  void Execute();
  void Clear();
  void Plot(uint8_t k, Point to);
  void Line(Point from, Point to, const Paint& paint);
  void Rectangle(Point a, Point b, const Paint& paint);
  void Put(int x, int y, const Paint& paint);

  GraphicsScreen& screen_;
  uint8_t code_ = 0;  // of the sequence being collected, 0 for none
  uint8_t needed_ = 0;
  uint8_t have_ = 0;
  std::array<uint8_t, 5> params_{};
  Paint foreground_{0, 0xFF};
  Paint background_{0, 0};
  Point cursor_;
};

}  // namespace pc
