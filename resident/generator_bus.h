#pragma once
// Writing the sound generator's registers through the card's parallel
// interface: port 284h carries the data, bits 7 and 6 of port 286h the
// generator's bus control (both high latch the register number, bit 7 alone
// writes the value).
#include <cstdint>

#include "platform/machine/port_bus.h"
#include "resident/resident_state.h"

namespace midi {

constexpr uint16_t kGeneratorDataPort = 0x284;
constexpr uint16_t kGeneratorControlPort = 0x286;
constexpr uint8_t kMixerRegister = 7;

void WriteGeneratorRegister(pc::PortBus& ports, uint8_t reg, uint8_t value);

// Tone period and amplitude of sound channel 1-3's voice. Channel 0 has no
// voice: it is timed and enveloped like the others but writes nothing.
void WriteToneAndAmplitude(pc::PortBus& ports, int channel, const SoundNote& note);

// Enables (clears) or disables (sets) the channel's tone output in
// MixerShadow and writes it to the mixer register.
void EnableVoice(ResidentState& state, pc::PortBus& ports, int channel);
void DisableVoice(ResidentState& state, pc::PortBus& ports, int channel);

}  // namespace midi
