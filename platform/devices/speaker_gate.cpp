#include "platform/devices/speaker_gate.h"

namespace pc {

SpeakerGate::SpeakerGate(Machine& machine, Timer& timer) : timer_(timer) {
  machine.ports().Map(
      kPort, 1, [this](uint16_t) { return Read(); }, [this](uint16_t, uint8_t v) { Write(v); });
  timer_.AddChannel2Listener([this] { Notify(); });
}

uint8_t SpeakerGate::Read() {
  // Bit 4 flips on every read, as the refresh request bit seems to when
  // polled; delay loops of old programs wait on it. Bit 5 is channel 2's output.
  refresh_toggle_ = !refresh_toggle_;
  return uint8_t((value_ & 0x0F) | (refresh_toggle_ ? 0x10 : 0) | (timer_.Output2() ? 0x20 : 0));
}

void SpeakerGate::Write(uint8_t value) {
  const uint8_t old = value_;
  value_ = value;
  timer_.SetGate2(value & 1);
  if ((old ^ value) & 3) Notify();
}

void SpeakerGate::Notify() {
  for (auto& l : listeners_) l(*this);
}

}  // namespace pc
