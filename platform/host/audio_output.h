#pragma once
// Sound out of the host: mixed 16-bit mono samples at 44.1 kHz, written as
// they are made. A setting chooses where they go:
//   unset      the default ALSA playback device
//   wav:FILE   a WAV recording
//   none       nowhere
// Without a device the samples are dropped: never an error, never a wait.
// Any other value drops them too; Problem says why, for the caller to report.
//
// A recording holds the timeline from its first sound to its last: silence
// before the first and after the last is not written, and a silent stretch
// between two sounds is kept whole up to kLongestRest and cut to that
// length beyond it, so a rest keeps its length and an idle hour costs
// nothing. Past 4 GiB the file becomes an RF64 file, the WAV form without
// the 32-bit sizes.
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
  static constexpr uint64_t kLongestRest = 30ull * kSampleRate;
  // The largest file a plain RIFF header can describe.
  static constexpr uint64_t kLargestRiff = UINT32_MAX;

  static std::unique_ptr<AudioOutput> Open(std::string_view spec);
  // `largest_riff` is smaller only in tests, to reach the RF64 form quickly.
  static std::unique_ptr<AudioOutput> OpenWav(const std::string& path, uint64_t largest_riff = kLargestRiff);
  static std::unique_ptr<AudioOutput> OpenAlsa();
  static std::unique_ptr<AudioOutput> Silent();
  // The file a spec records to ("" for none).
  static std::string File(std::string_view spec);
  // Why a spec sends the samples nowhere although it asks for somewhere: a
  // value of no known form, or wav: without a file name ("" when neither).
  static std::string Problem(std::string_view spec);

  virtual ~AudioOutput() = default;
  virtual void Write(std::span<const int16_t> samples) = 0;
  // `count` samples of silence, told rather than made: a recording keeps
  // them as a rest, a device simply runs dry meanwhile.
  virtual void Silence(uint64_t /*count*/) {}
  // True when samples go nowhere, so that nobody need make them.
  virtual bool Discards() const { return false; }
  // A device that plays the samples as they come: one that has fallen far
  // behind skips ahead rather than play late. A recording keeps them all.
  virtual bool Live() const { return false; }
};

// Feeds an output from a sample source (the sound generator, the speaker's
// square wave) at the output's rate, by the clock: AdvanceTo(now) renders
// every sample due since the last call, SilenceTo(now) tells the output that
// they were silent without making them.
class AudioPump {
 public:
  using Source = std::function<void(std::span<int16_t>)>;
  AudioPump(AudioOutput& output, Source source, uint64_t start_ns);

  void AdvanceTo(uint64_t now_ns);
  void SilenceTo(uint64_t now_ns);

 private:
  uint64_t SamplesDue(uint64_t now_ns) const;

  AudioOutput& output_;
  Source source_;
  uint64_t start_ns_;
  uint64_t samples_done_ = 0;
  std::vector<int16_t> buffer_;
};

}  // namespace pc
