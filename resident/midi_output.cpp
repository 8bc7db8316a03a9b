/*
 * Builds note and program messages from a status byte and its data bytes, passing each through
 * SendMidiByte, which waits for the interface before writing.
 */
#include "resident/midi_output.h"

namespace midi {
namespace {

constexpr uint8_t kTransmitEmpty = 0x02;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kProgramChange = 0xC0;

}  // namespace

void SendMidiByte(pc::PortBus& ports, uint8_t byte) {
  // There is no time limit: the loop ends only when bit 1 of the status reads set.
  while (!(ports.In(kSerialStatusPort) & kTransmitEmpty)) {
  }
  ports.Out(kSerialDataPort, byte);
}

void SendNoteOn(pc::PortBus& ports, uint8_t channel, uint8_t note, uint8_t velocity) {
  // The mask keeps the channel out of the message type: 2 gives 92h, and 16 wraps to channel 0.
  SendMidiByte(ports, uint8_t(kNoteOn + (channel & 0x0F)));
  SendMidiByte(ports, note);
  SendMidiByte(ports, velocity);
}

void SendNoteOff(pc::PortBus& ports, uint8_t channel, uint8_t note) {
  SendMidiByte(ports, uint8_t(kNoteOff + (channel & 0x0F)));
  SendMidiByte(ports, note);
  SendMidiByte(ports, 0x00);
}

void SendProgramChange(pc::PortBus& ports, uint8_t channel, uint8_t program) {
  SendMidiByte(ports, uint8_t(kProgramChange + (channel & 0x0F)));
  SendMidiByte(ports, program);
}

}  // namespace midi
