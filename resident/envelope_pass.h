#pragma once
// The tick pass: every tick, the sounding envelope notes of the four sound
// channels take their envelope steps (pitch sections and amplitude phases).
#include "platform/machine/port_bus.h"
#include "resident/resident_state.h"

namespace midi {

void RunEnvelopeTickPass(ResidentState& state, pc::PortBus& ports);

}  // namespace midi
