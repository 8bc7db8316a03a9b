/*
 * Drives the generator through two ports: a register number is put on the data port and latched,
 * then the value is put there and written. The voice functions build on that, and the mixer ones
 * change a single bit in state.mixer_shadow and send the whole byte, which keeps the other voices
 * as they were.
 */
#include "resident/generator_bus.h"

#include <array>

#include "resident/tone_table.h"

namespace midi {
namespace {

constexpr uint8_t kLatchAddress = 0xC0;
constexpr uint8_t kWriteData = 0x80;
constexpr std::array<uint8_t, kSoundChannels> kChannelMixerMask = {0x00, 0x01, 0x02, 0x04};

// Raises the given control lines and drops both again, leaving the other
// bits of port 286h as they were.
void StrobeControl(pc::PortBus& ports, uint8_t lines) {
  // With the port reading 05h, a latch sends C5h and then 05h.
  const uint8_t raised = uint8_t(ports.In(kGeneratorControlPort) | lines);
  ports.Out(kGeneratorControlPort, raised);
  ports.Out(kGeneratorControlPort, uint8_t(raised & ~lines));
}

}  // namespace

void WriteGeneratorRegister(pc::PortBus& ports, uint8_t reg, uint8_t value) {
  ports.Out(kGeneratorDataPort, reg);
  StrobeControl(ports, kLatchAddress);
  ports.Out(kGeneratorDataPort, value);
  StrobeControl(ports, kWriteData);
}

void WriteToneAndAmplitude(pc::PortBus& ports, int channel, const SoundNote& note) {
  if (channel == 0) return;
  const uint16_t period = kToneTable[note.pitch];
  // Channel 2 is voice 1: its period goes to registers 2 (low byte) and 3 (high byte), its
  // amplitude to register 9.
  const uint8_t voice = uint8_t(channel - 1);
  WriteGeneratorRegister(ports, uint8_t(2 * voice), uint8_t(period));
  WriteGeneratorRegister(ports, uint8_t(2 * voice + 1), uint8_t(period >> 8));
  WriteGeneratorRegister(ports, uint8_t(8 + voice), note.amplitude);
}

void EnableVoice(ResidentState& state, pc::PortBus& ports, int channel) {
  if (channel == 0) return;
  // Channel 3 clears bit 2, turning a shadow of 3Fh into 3Bh.
  state.mixer_shadow &= uint8_t(~kChannelMixerMask[channel]);
  WriteGeneratorRegister(ports, kMixerRegister, state.mixer_shadow);
}

void DisableVoice(ResidentState& state, pc::PortBus& ports, int channel) {
  if (channel == 0) return;
  state.mixer_shadow |= kChannelMixerMask[channel];
  WriteGeneratorRegister(ports, kMixerRegister, state.mixer_shadow);
}

}  // namespace midi
