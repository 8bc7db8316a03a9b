#pragma once
// The screen in a window of its own (SDL2), when the user asks for one: the
// adapter's picture at its own pixels, stretched to the monitor's shape and
// scaled by the largest whole number the window has room for. A thread of
// its own runs the window: it draws the latest picture the main thread
// handed over, and queues what the user does as host events: keys as the
// terminal's keys arrive (the arrows, F1-F12 and Esc as 00h plus their scan
// code or as Esc), the mouse over the picture, and closing the window.
#include <memory>
#include <string>

#include "platform/bios/screen_picture.h"
#include "platform/host/host_event_queue.h"

namespace pc {

class WindowView {
 public:
  // nullptr, with the reason in error, when no window can be opened (no
  // display, or a lumbasic built without SDL2).
  static std::unique_ptr<WindowView> Open(HostEventQueue& events, std::string& error);
  virtual ~WindowView() = default;

  // Main thread: the picture to show from now on (copied).
  virtual void Show(const ScreenPicture& picture) = 0;
};

}  // namespace pc
