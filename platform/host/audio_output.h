#pragma once
// Sound out of the host: mixed 16-bit mono samples at 44.1 kHz, written as
// they are made. A setting chooses where they go:
//   unset      the default ALSA playback device
//   wav:FILE   a WAV recording
//   none       nowhere
// Without a device the samples are dropped: never an error, never a wait.
// Any other value drops them too; Problem says why, for the caller to report.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class AudioOutput {
 public:
  static constexpr uint32_t kSampleRate = 44100;

  static std::unique_ptr<AudioOutput> Open(std::string_view spec);
  static std::unique_ptr<AudioOutput> OpenWav(const std::string& path);
  static std::unique_ptr<AudioOutput> OpenAlsa();
  static std::unique_ptr<AudioOutput> Silent();
  // The file a spec records to ("" for none).
  static std::string File(std::string_view spec);
  // Why a spec sends the samples nowhere although it asks for somewhere: a
  // value of no known form, or wav: without a file name ("" when neither).
  static std::string Problem(std::string_view spec);

  virtual ~AudioOutput() = default;
  virtual void Write(std::span<const int16_t> samples) = 0;
  // True when samples go nowhere, so that nobody need make them.
  virtual bool Discards() const { return false; }
};

// Feeds an output from a sample source (the sound generator, the speaker's
// square wave) at the output's rate, by the clock: AdvanceTo(now) renders
// every sample due since the last call.
class AudioPump {
 public:
  using Source = std::function<void(std::span<int16_t>)>;
  AudioPump(AudioOutput& output, Source source, uint64_t start_ns);

  void AdvanceTo(uint64_t now_ns);

 private:
  AudioOutput& output_;
  Source source_;
  uint64_t start_ns_;
  uint64_t samples_done_ = 0;
  std::vector<int16_t> buffer_;
};

}  // namespace pc
