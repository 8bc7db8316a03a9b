#pragma once
// The MIDI channels' part of the beat pass: queued notes start with a note
// on, count down their beats, end with a note off, and the next note starts
// in the same pass. Rests (note 0) take time and send nothing.
#include "platform/machine/port_bus.h"
#include "resident/resident_state.h"

namespace midi {

void RunMidiBeatPass(ResidentState& state, pc::PortBus& ports);

}  // namespace midi
