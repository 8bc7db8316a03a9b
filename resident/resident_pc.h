#pragma once
// The virtual PC the resident handler lives on: the timer and its BIOS tick,
// the Kelvo card (unless the slot is empty), and the handler itself. Each
// tick is handled at the time it fell due, however late the host runs it.
#include <memory>

#include "platform/bios/timer_tick.h"
#include "platform/devices/kelvo_card.h"
#include "platform/devices/timer.h"
#include "platform/machine/machine.h"
#include "resident/resident_handler.h"
#include "resident/tick_time_clock.h"

namespace midi {

class ResidentPc {
 public:
  // On the host's clock, or on the given one (a virtual clock in tests),
  // with the card's state in the given memory (shared with other processes
  // in a real run; nullptr: the slot is empty).
  explicit ResidentPc(std::unique_ptr<pc::Clock> clock = std::make_unique<pc::HostClock>(),
                      std::shared_ptr<pc::KelvoCardMemory> card_memory = pc::KelvoCardMemory::Private());

  pc::Machine& machine() { return machine_; }
  TickTimeClock& clock() { return clock_; }
  pc::Timer& timer() { return timer_; }
  pc::KelvoCard* card() { return card_.get(); }
  ResidentHandler& handler() { return handler_; }

 private:
  ResidentPc(std::unique_ptr<TickTimeClock> clock, std::shared_ptr<pc::KelvoCardMemory> card_memory);
  void RunTicksAtTheirDueTime();

  TickTimeClock& clock_;  // owned by the machine
  pc::Machine machine_;
  pc::Timer timer_;
  pc::TimerTick bios_tick_;
  std::unique_ptr<pc::KelvoCard> card_;
  ResidentHandler handler_;
};

}  // namespace midi
