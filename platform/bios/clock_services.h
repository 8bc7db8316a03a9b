#pragma once
// INT 1Ah: the tick count (00h read, 01h set) and the real-time clock read
// from the host's local time (02h time, 04h date, in BCD).
#include "platform/machine/machine.h"

namespace pc {

class ClockServices {
 public:
  explicit ClockServices(Machine& machine);

 private:
  void Dispatch(Registers& r);

  Machine& machine_;
};

}  // namespace pc
