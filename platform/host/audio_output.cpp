/*
 * Turns a setting into an output and feeds that output by the clock. An output that cannot be
 * opened is replaced by the silent one, so Open's callers get an object in every case. The pump
 * works out the total due since its start time and renders the difference, so rounding does not
 * add up over many calls.
 */
#include "platform/host/audio_output.h"

namespace pc {
namespace {

class SilentOutput final : public AudioOutput {
 public:
  void Write(std::span<const int16_t>) override {}
  bool Discards() const override { return true; }
};

// More than this many samples at once means the process was stopped for a
// while: the backlog is skipped rather than played late.
constexpr uint64_t kMaxBacklog = AudioOutput::kSampleRate / 2;

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Silent() { return std::make_unique<SilentOutput>(); }

std::string AudioOutput::File(std::string_view spec) {
  return spec.starts_with("wav:") ? std::string(spec.substr(4)) : std::string();
}

std::string AudioOutput::Problem(std::string_view spec) {
  if (spec.empty() || spec == "none") return "";
  if (spec.starts_with("wav:")) return spec == "wav:" ? "'wav:' names no file" : "";
  return "unknown value '" + std::string(spec) + "' (expected wav:FILE or none)";
}

std::unique_ptr<AudioOutput> AudioOutput::Open(std::string_view spec) {
  std::unique_ptr<AudioOutput> out;
  if (spec.starts_with("wav:")) {
    out = OpenWav(File(spec));
  } else if (spec.empty()) {
    out = OpenAlsa();
  }
  return out ? std::move(out) : Silent();
}

AudioPump::AudioPump(AudioOutput& output, Source source, uint64_t start_ns)
    : output_(output), source_(std::move(source)), start_ns_(start_ns) {}

void AudioPump::AdvanceTo(uint64_t now_ns) {
  if (now_ns <= start_ns_) return;
  // 10 ms after the start 441 samples are due. The product needs 128 bits: in 64 it would overflow
  // after about five days.
  const uint64_t due = uint64_t((unsigned __int128)(now_ns - start_ns_) * AudioOutput::kSampleRate / 1000000000u);
  if (due <= samples_done_) return;
  if (output_.Discards()) {
    samples_done_ = due;
    return;
  }
  uint64_t count = due - samples_done_;
  // After a pause of 2 s, 88200 samples are due, but the source is asked for only 22050.
  if (count > kMaxBacklog) {
    samples_done_ = due - kMaxBacklog;
    count = kMaxBacklog;
  }
  buffer_.resize(count);
  source_(buffer_);
  output_.Write(buffer_);
  samples_done_ = due;
}

}  // namespace pc
