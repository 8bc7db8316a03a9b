#pragma once
// Port 61h, the system control port: bit 0 gates timer channel 2, bit 1
// connects its output to the speaker. The speaker sounds while both are set,
// at the channel 2 rate; listeners (the audio output) are told of changes.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/devices/timer.h"
#include "platform/machine/machine.h"

namespace pc {

class SpeakerGate {
 public:
  static constexpr uint16_t kPort = 0x61;

  SpeakerGate(Machine& machine, Timer& timer);

  bool sounding() const { return (value_ & 3) == 3; }
  // The tone's frequency while sounding.
  double frequency_hz() const { return double(Timer::kInputHz) / timer_.divisor(2); }

  using Listener = std::function<void(const SpeakerGate&)>;
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }

 private:
  uint8_t Read();
  void Write(uint8_t value);
  void Notify();

  Timer& timer_;
  uint8_t value_ = 0;
  bool refresh_toggle_ = false;
  std::vector<Listener> listeners_;
};

}  // namespace pc
