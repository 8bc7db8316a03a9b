/*
 * Host reports and INT 33h calls meet in one shared position and button state. Report and function
 * 4 both place the pointer through MoveTo, which fits it to the extent of the current mode, and
 * function 3 hands the state to the program. The extent is worked out afresh each time, so a mode
 * change needs no notice.
 */
#include "platform/bios/mouse_driver.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {
constexpr int kVirtualWidth = 640;
constexpr int kTextCell = 8;
enum Function : uint16_t { kReset = 0, kShow = 1, kHide = 2, kReadState = 3, kSetPosition = 4 };
constexpr uint16_t kInstalled = 0xFFFF;
constexpr uint16_t kButtonCount = 3;
constexpr int kMostHidden = -32768;
}  // namespace

MouseDriver::MouseDriver(Machine& machine, const TextScreen& screen) : screen_(screen) {
  machine.SetVector(kInterrupt, machine.AddNativeEntry([this](Registers& r) { Dispatch(r); }));
  const Extent e = extent();
  MoveTo(e.width / 2, e.height / 2);
}

MouseDriver::Extent MouseDriver::extent() const {
  const VideoMode& mode = screen_.mode();
  if (mode.graphics == nullptr) {
    const int columns = std::max<int>(screen_.columns(), 1);
    return Extent{kVirtualWidth, screen_.rows() * kTextCell, kVirtualWidth / columns, kTextCell};
  }
  const int width = mode.graphics->width;
  // A 320-pixel mode gives width 640 and step 2, a 640-pixel mode step 1.
  return Extent{std::max(width, kVirtualWidth), mode.graphics->height, std::max(kVirtualWidth / width, 1), 1};
}

void MouseDriver::MoveTo(int x, int y) {
  const Extent e = extent();
  // Dividing and multiplying back rounds down to a step: 333 becomes 332 in steps of 2, 328 in
  // steps of 8. The clamp keeps a fraction of 1.0 on the screen.
  x_ = std::clamp(x, 0, e.width - 1) / e.step_x * e.step_x;
  y_ = std::clamp(y, 0, e.height - 1) / e.step_y * e.step_y;
}

void MouseDriver::Report(double fx, double fy, uint8_t buttons) {
  const Extent e = extent();
  MoveTo(int(std::floor(fx * e.width)), int(std::floor(fy * e.height)));
  const auto now = uint8_t(buttons & (kLeft | kRight | kMiddle));
  // Only buttons that were up in the last report are added, so holding one down is not a new
  // press.
  pressed_since_read_ |= uint8_t(now & ~buttons_);
  buttons_ = now;
}

void MouseDriver::Use() {
  if (in_use_called_) return;
  in_use_called_ = true;
  if (in_use_) in_use_();
}

void MouseDriver::Dispatch(Registers& r) {
  switch (r.ax()) {
    case kReset: {
      shown_ = -1;
      const Extent e = extent();
      MoveTo(e.width / 2, e.height / 2);
      r.ax() = kInstalled;
      r.bx() = kButtonCount;
      break;
    }
    case kShow:
      Use();
      // Shows beyond the first are not saved up, but each hide needs its own show: after two hides
      // from 0, the count goes -2, -1, 0.
      if (shown_ < 0) ++shown_;
      break;
    case kHide:
      if (shown_ > kMostHidden) --shown_;
      break;
    case kReadState: {
      Use();
      // Where the cursor is now, as the current mode counts it.
      MoveTo(x_, y_);
      // A press the host reported together with its release still counts
      // once: the host may hand over both at one poll.
      r.bx() = buttons_ | pressed_since_read_;
      pressed_since_read_ = 0;
      r.cx() = uint16_t(x_);
      r.dx() = uint16_t(y_);
      break;
    }
    case kSetPosition:
      Use();
      // The registers are taken as signed, so FFFFh is -1 and clamps to 0 instead of the far edge.
      MoveTo(int16_t(r.cx()), int16_t(r.dx()));
      break;
    default:
      break;
  }
}

}  // namespace pc
