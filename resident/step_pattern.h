#pragma once
// The 32-row, 64-step pattern played as note ons on MIDI channel 16, one
// step every third beat.
#include <array>
#include <cstdint>

#include "platform/machine/port_bus.h"
#include "resident/resident_state.h"

namespace midi {

// The note each pattern row plays; fixed.
extern const std::array<uint8_t, kPatternRows> kPatternNotes;

void StartPattern(PatternState& pattern);
void StopPattern(PatternState& pattern);
void RunPatternBeat(PatternState& pattern, pc::PortBus& ports);

}  // namespace midi
