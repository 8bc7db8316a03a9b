#pragma once
// The INT 1Ch tick handler: the envelope pass on every tick, the beat pass
// on every fifth, guarded by the busy flag. A tick that comes while the
// previous one is still at work (its MIDI bytes take bus time: 320 us each)
// is dropped.
#include <cstdint>
#include <functional>

#include "platform/machine/machine.h"
#include "resident/resident_state.h"

namespace midi {

class TickHandler {
 public:
  // `work_clock` tells when the card has finished what it was given (its bus
  // time); without one a tick's work takes no time.
  using WorkClock = std::function<uint64_t()>;
  TickHandler(ResidentState& state, pc::Machine& machine, WorkClock work_clock = {});

  void OnTick();
  // The beat pass on its own: pattern, MIDI queues, sound queues.
  void RunBeatPass();

  // Told as each beat begins, just before its clock byte would go out.
  void SetOnBeat(std::function<void()> on_beat) { on_beat_ = std::move(on_beat); }

  // Ticks since installation, dropped ones included.
  uint64_t ticks() const { return ticks_; }

 private:
  bool StillBusy() const;

  ResidentState& state_;
  pc::Machine& machine_;
  WorkClock work_clock_;
  uint64_t ticks_ = 0;
  uint64_t busy_until_ns_ = 0;
  std::function<void()> on_beat_;
};

}  // namespace midi
