#pragma once
// The PC speaker heard on the host: while port 61h gates timer channel 2 to
// the speaker, a square wave at channel 2's rate goes to the audio output
// (LUMBASIC_AUDIO: unset the default device, wav:FILE a recording, none
// nothing). Samples follow the machine's clock: tones are made as they fall
// due, and the stretch between two tones is told to the output as silence,
// which a recording keeps as the rest it was and a device simply lets pass.
// The output is opened at the first tone: a program that never sounds holds
// no device.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/devices/speaker_gate.h"
#include "platform/host/audio_output.h"
#include "platform/machine/machine.h"

namespace pc {

class SpeakerAudio {
 public:
  using OutputOpener = std::function<std::unique_ptr<AudioOutput>()>;
  SpeakerAudio(Machine& machine, SpeakerGate& speaker, OutputOpener open_output);
  ~SpeakerAudio();
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  // Renders what is due by now; `force` even a very short stretch.
  void Update(bool force = false);
  // True once the speaker plays on a sound device (not a recording, not
  // nowhere): what it sounds is heard.
  bool heard() const { return output_ && output_->Live(); }

 private:
  // Tones above this are inaudible; the speaker stays quiet rather than alias.
  static constexpr double kHighestToneHz = 20000;
  static constexpr int16_t kAmplitude = 8000;
  static constexpr uint64_t kBatchNs = 10'000'000;

  struct State;
  void Render(std::span<int16_t> out);
  void Changed();

  Machine& machine_;
  SpeakerGate& speaker_;
  OutputOpener open_output_;
  std::unique_ptr<AudioOutput> output_;
  std::optional<AudioPump> pump_;
  std::shared_ptr<SpeakerAudio*> self_;  // the machine's hooks reach us only while we live
  bool sounding_ = false;
  double frequency_hz_ = 0;
  double phase_ = 0;  // in periods, 0 to 1
  uint64_t last_update_ns_ = 0;
};

}  // namespace pc
