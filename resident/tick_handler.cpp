/*
 * Does one timer tick's work: envelopes first, then, when the divider wraps, the clock byte and
 * the pattern and queue passes, all through the machine's ports.
 */
#include "resident/tick_handler.h"

#include "resident/envelope_pass.h"
#include "resident/midi_output.h"
#include "resident/midi_queue_pass.h"
#include "resident/sound_queue_pass.h"
#include "resident/step_pattern.h"

namespace midi {

TickHandler::TickHandler(ResidentState& state, pc::Machine& machine, WorkClock work_clock)
    : state_(state), machine_(machine), work_clock_(std::move(work_clock)) {}

bool TickHandler::StillBusy() const {
  return state_.tick_busy || machine_.clock().NowNs() < busy_until_ns_;
}

void TickHandler::OnTick() {
  ++ticks_;
  // A dropped tick is counted but leaves tick_divider alone, so the next beat comes a tick later.
  if (StillBusy()) return;
  state_.tick_busy = 1;
  pc::PortBus& ports = machine_.ports();
  RunEnvelopeTickPass(state_, ports);
  if (++state_.tick_divider == kTicksPerBeat) {
    state_.tick_divider = 0;
    if (on_beat_) on_beat_();
    if (state_.midi_clock) SendMidiByte(ports, kTimingClock);
    RunBeatPass();
  }
  // Asked only after the passes, so that the time covers the bytes they sent; StillBusy refuses
  // ticks until then, even with tick_busy cleared.
  if (work_clock_) busy_until_ns_ = work_clock_();
  state_.tick_busy = 0;
}

void TickHandler::RunBeatPass() {
  pc::PortBus& ports = machine_.ports();
  state_.beat_wait = 0;
  RunPatternBeat(state_.pattern, ports);
  RunMidiBeatPass(state_, ports);
  RunSoundBeatPass(state_, ports);
}

}  // namespace midi
