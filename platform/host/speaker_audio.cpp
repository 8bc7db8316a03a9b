/*
 * Turns changes at the speaker gate into samples that follow the machine's clock. The gate's
 * listener reaches Changed, which settles the old tone up to the present before it takes over the
 * new state. The machine's poll hook reaches Update, which moves the pump on in batches, with
 * Render as its source of samples. During a rest the pump stands still, and the gap is made up in
 * one step when sound returns.
 */
#include "platform/host/speaker_audio.h"

namespace pc {

SpeakerAudio::SpeakerAudio(Machine& machine, SpeakerGate& speaker, OutputOpener open_output)
    : machine_(machine),
      speaker_(speaker),
      open_output_(std::move(open_output)),
      self_(std::make_shared<SpeakerAudio*>(this)) {
  std::weak_ptr<SpeakerAudio*> self = self_;
  speaker_.AddListener([self](const SpeakerGate&) {
    if (auto p = self.lock()) (*p)->Changed();
  });
  machine_.AddPollHook([self] {
    if (auto p = self.lock()) (*p)->Update();
  });
  // While a tone sounds, an idle machine wakes for each batch of its samples.
  machine_.AddDeadlineSource([self] {
    auto p = self.lock();
    return p && (*p)->pump_ && (*p)->sounding_ ? (*p)->last_update_ns_ + kBatchNs : Machine::kNever;
  });
}

SpeakerAudio::~SpeakerAudio() { Update(true); }

void SpeakerAudio::Render(std::span<int16_t> out) {
  const bool audible = sounding_ && frequency_hz_ > 0 && frequency_hz_ <= kHighestToneHz;
  const double step = frequency_hz_ / AudioOutput::kSampleRate;
  for (int16_t& sample : out) {
    if (!audible) {
      sample = 0;
      continue;
    }
    sample = phase_ < 0.5 ? kAmplitude : int16_t(-kAmplitude);
    // The phase outlives the call, so the wave runs on unbroken from one batch into the next.
    phase_ += step;
    if (phase_ >= 1) phase_ -= 1;
  }
}

void SpeakerAudio::Update(bool force) {
  if (!pump_ || !sounding_) return;  // a rest is told when the next tone begins
  const uint64_t now = machine_.clock().NowNs();
  if (!force && now - last_update_ns_ < kBatchNs) return;
  last_update_ns_ = now;
  pump_->AdvanceTo(now);
}

void SpeakerAudio::Changed() {
  const uint64_t now = machine_.clock().NowNs();
  Update(true);  // what was due sounds as it was
  const bool was_sounding = sounding_;
  sounding_ = speaker_.sounding();
  frequency_hz_ = speaker_.frequency_hz();
  // A change of pitch in mid-tone ends here with the phase kept, so the wave goes on without a
  // jump.
  if (!sounding_ || was_sounding) return;
  if (!pump_) {
    if (!output_) output_ = open_output_ ? open_output_() : AudioOutput::Silent();
    pump_.emplace(*output_, [this](std::span<int16_t> out) { Render(out); }, now);
  } else {
    pump_->SilenceTo(now);
  }
  phase_ = 0;
}

}  // namespace pc
