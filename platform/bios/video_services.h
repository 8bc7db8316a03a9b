#pragma once
// INT 10h over the text screen: 00h set mode, 01h cursor shape, 02h/03h set
// and read the cursor, 05h page, 06h/07h scroll, 08h/09h/0Ah read and write
// character and attribute, 0Ch/0Dh write and read a pixel (graphics modes),
// 0Eh teletype, 0Fh read mode. Modes the adapter
// does not have leave the screen as it is.
#include <functional>

#include "platform/bios/graphics_screen.h"
#include "platform/bios/text_screen.h"
#include "platform/machine/machine.h"

namespace pc {

class VideoServices {
 public:
  explicit VideoServices(Machine& machine);

  TextScreen& screen() { return screen_; }
  GraphicsScreen& graphics() { return graphics_; }
  // The teletype's BEL: the host makes the sound.
  void SetBell(std::function<void()> bell) { bell_ = std::move(bell); }

 private:
  void Dispatch(Registers& r);
  void WriteCells(Registers& r, bool with_attribute);

  Machine& machine_;
  TextScreen screen_;
  GraphicsScreen graphics_;
  std::function<void()> bell_;
};

}  // namespace pc
