/*
 * Sounds a beep by programming timer channel 2 and the speaker port, and leaves its end to the
 * machine's clock. Start notes the end time, the deadline source reports it, and the poll hook
 * restores the port once it has passed. writing_ brackets the beep's own port writes, so the
 * listener can tell them from a program's.
 */
#include "platform/bios/speaker_beep.h"

namespace pc {
namespace {

constexpr uint16_t kTimerCommandPort = 0x43;
constexpr uint16_t kTimerChannel2Port = 0x42;
constexpr uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint8_t kGateAndSpeakerBits = 0x03;

}  // namespace

SpeakerBeep::SpeakerBeep(Machine& machine, SpeakerGate& speaker) : machine_(machine) {
  speaker.AddListener([this](const SpeakerGate&) {
    if (sounding_ && !writing_) taken_over_ = true;
  });
  machine_.AddPollHook([this] { EndIfDue(); });
  machine_.AddDeadlineSource([this] { return sounding_ ? end_ns_ : Machine::kNever; });
}

void SpeakerBeep::Start() {
  // Set before the early return, so a second call 0.2 s into a beep moves its end to 0.7 s.
  end_ns_ = machine_.clock().NowNs() + kLengthNs;
  if (sounding_ && !taken_over_) return;  // the beep goes on for longer
  PortBus& ports = machine_.ports();
  writing_ = true;
  // Read before the gate bits go in; after a takeover this saves the program's value.
  port_before_ = ports.In(SpeakerGate::kPort);
  ports.Out(kTimerCommandPort, kChannel2SquareWave);
  ports.Out(kTimerChannel2Port, uint8_t(kDivisor));
  ports.Out(kTimerChannel2Port, uint8_t(kDivisor >> 8));
  ports.Out(SpeakerGate::kPort, uint8_t(port_before_ | kGateAndSpeakerBits));
  writing_ = false;
  sounding_ = true;
  taken_over_ = false;
}

void SpeakerBeep::EndIfDue() {
  if (!sounding_ || machine_.clock().NowNs() < end_ns_) return;
  sounding_ = false;
  if (taken_over_) return;
  writing_ = true;
  machine_.ports().Out(SpeakerGate::kPort, port_before_);
  writing_ = false;
}

}  // namespace pc
