#pragma once
// The BIOS timer interrupt (INT 08h): counts ticks at 0040:006C, rolls the
// count over at midnight (setting the flag at 0040:0070) and calls the user
// tick interrupt 1Ch, whose default does nothing.
#include <cstdint>

#include "platform/devices/timer.h"
#include "platform/machine/machine.h"

namespace pc {

class TimerTick {
 public:
  // Installs INT 08h and a default INT 1Ch; the count starts at
  // initial_ticks (the ticks since local midnight in a real run).
  TimerTick(Machine& machine, uint32_t initial_ticks);

  // Ticks since local midnight by the host's wall clock.
  static uint32_t TicksSinceLocalMidnight();

  // For the timer: while INT 08h is this handler and INT 1Ch is quiet, a
  // tick only counts, so ticks can be counted many at once.
  Timer::QuietTicks QuietTicks();

 private:
  void Tick(Registers& r);
  void Count(uint64_t ticks);

  Machine& machine_;
};

}  // namespace pc
