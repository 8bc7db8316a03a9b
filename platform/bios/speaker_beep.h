#pragma once
// The BIOS's beep, which the teletype and the DOS console sound for BEL:
// timer channel 2 at divisor 533h (about 896 Hz) through the speaker for
// half a second, then port 61h as it was before. The BIOS held its caller in
// a delay loop for that time; here the beep runs on by the clock and the
// program goes on at once, so a line of bells or a pasted line too long for
// the editor costs no time. A BEL while the beep sounds lengthens it; a
// program that takes the speaker over meanwhile (PLAY) keeps it, and the
// beep's end leaves it alone.
#include <cstdint>

#include "platform/devices/speaker_gate.h"
#include "platform/devices/timer.h"
#include "platform/machine/machine.h"

namespace pc {

class SpeakerBeep {
 public:
  static constexpr uint16_t kDivisor = 0x533;
  static constexpr uint64_t kLengthNs = 500'000'000;

  SpeakerBeep(Machine& machine, SpeakerGate& speaker);
  SpeakerBeep(const SpeakerBeep&) = delete;
  SpeakerBeep& operator=(const SpeakerBeep&) = delete;

  void Start();
  bool sounding() const { return sounding_; }

 private:
  void EndIfDue();

  Machine& machine_;
  bool sounding_ = false;
  bool writing_ = false;     // the speaker's changes are the beep's own
  bool taken_over_ = false;  // someone else changed the speaker meanwhile
  uint8_t port_before_ = 0;
  uint64_t end_ns_ = 0;
};

}  // namespace pc
