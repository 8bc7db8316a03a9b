#pragma once
// A mouse driver on INT 33h, fed by the host (terminal mouse reports or the
// window). Functions 0 (reset and status), 1 (show the cursor), 2 (hide it),
// 3 (position and buttons) and 4 (set the position); the others do nothing.
// Positions are in the driver's coordinates for the current mode, as the
// usual driver keeps them: 640 across in every mode of 320 or 640 pixels
// (so x counts in twos in the 320-pixel modes) and in text modes, where a
// character cell is 8 by 8 (16 across in 40 columns); down, the mode's pixel
// rows, or 8 per text row. The cursor is drawn on what the host shows, not
// into video memory: in text modes the cell under it has its colours turned
// over, in graphics modes an arrow points at it. A button pressed and let go
// between two reads of function 3 is reported down by the first of them,
// so that no click is lost however the host batches its reports.
#include <cstdint>
#include <functional>

#include "platform/bios/text_screen.h"
#include "platform/machine/machine.h"

namespace pc {

class MouseDriver {
 public:
  static constexpr uint8_t kInterrupt = 0x33;
  // Buttons as function 3 reports them.
  static constexpr uint8_t kLeft = 1, kRight = 2, kMiddle = 4;

  MouseDriver(Machine& machine, const TextScreen& screen);

  // The host's report: the pointer at fraction fx, fy (0 to 1) of the
  // screen's width and height, with these buttons down.
  void Report(double fx, double fy, uint8_t buttons);
  // Called once a program starts to use the driver (its first
  // call after a reset that asks for the cursor or the position): the host
  // then turns its mouse reporting on.
  void SetInUse(std::function<void()> in_use) { in_use_ = std::move(in_use); }

  struct Extent {
    int width, height;   // driver coordinates: 0 to width - 1
    int step_x, step_y;  // positions come in these steps
  };
  Extent extent() const;
  bool cursor_shown() const { return shown_ >= 0; }
  int x() const { return x_; }
  int y() const { return y_; }
  uint8_t buttons() const { return buttons_; }
  bool in_use() const { return in_use_called_; }

 private:
  void Dispatch(Registers& r);
  void MoveTo(int x, int y);
  void Use();

  const TextScreen& screen_;
  std::function<void()> in_use_;
  int x_ = 0, y_ = 0;
  uint8_t buttons_ = 0;
  uint8_t pressed_since_read_ = 0;
  int shown_ = -1;  // the cursor shows at 0; each hide counts one down
  bool in_use_called_ = false;
};

}  // namespace pc
