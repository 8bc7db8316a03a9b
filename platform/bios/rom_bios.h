#pragma once
// The virtual PC's BIOS: the data area, a harmless default for every
// hardware and BIOS vector, and the services (video, keyboard, tick, clock).
// The mouse vector 33h stays 0000:0000: no mouse driver is installed.
#include <cstdint>

#include "platform/bios/clock_services.h"
#include "platform/bios/keyboard_services.h"
#include "platform/bios/timer_tick.h"
#include "platform/bios/video_services.h"
#include "platform/devices/keyboard_controller.h"
#include "platform/machine/machine.h"

namespace pc {

class RomBios {
 public:
  RomBios(Machine& machine, KeyboardController& keyboard, uint32_t initial_ticks);

  VideoServices& video() { return video_; }
  KeyboardServices& keyboard() { return keyboard_; }
  TimerTick& tick() { return tick_; }

 private:
  VideoServices video_;
  KeyboardServices keyboard_;
  TimerTick tick_;
  ClockServices clock_;
};

}  // namespace pc
