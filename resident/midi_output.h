#pragma once
// MIDI bytes out through the card's serial interface, each one after the
// interface reports its transmit register empty.
#include <cstdint>

#include "platform/machine/port_bus.h"

namespace midi {

constexpr uint16_t kSerialStatusPort = 0x288;
constexpr uint16_t kSerialDataPort = 0x289;
constexpr uint8_t kTimingClock = 0xF8;

void SendMidiByte(pc::PortBus& ports, uint8_t byte);
void SendNoteOn(pc::PortBus& ports, uint8_t channel, uint8_t note, uint8_t velocity);
void SendNoteOff(pc::PortBus& ports, uint8_t channel, uint8_t note);
void SendProgramChange(pc::PortBus& ports, uint8_t channel, uint8_t program);

}  // namespace midi
