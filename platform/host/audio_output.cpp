#include "platform/host/audio_output.h"

#include <algorithm>

namespace pc {
namespace {

class SilentOutput final : public AudioOutput {
 public:
  void Write(std::span<const int16_t>) override {}
  bool Discards() const override { return true; }
};

// More than this many samples at once for a device means the process was
// stopped for a while: the backlog is skipped rather than played late.
constexpr uint64_t kMaxBacklog = AudioOutput::kSampleRate / 2;
// Samples made at a time, so that a long stretch for a recording needs no
// large buffer.
constexpr uint64_t kChunk = 4096;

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

uint64_t AudioPump::SamplesDue(uint64_t now_ns) const {
  if (now_ns <= start_ns_) return 0;
  return uint64_t((unsigned __int128)(now_ns - start_ns_) * AudioOutput::kSampleRate / 1000000000u);
}

void AudioPump::AdvanceTo(uint64_t now_ns) {
  const uint64_t due = SamplesDue(now_ns);
  if (due <= samples_done_) return;
  if (output_.Discards()) {
    samples_done_ = due;
    return;
  }
  if (output_.Live() && due - samples_done_ > kMaxBacklog) samples_done_ = due - kMaxBacklog;
  while (samples_done_ < due) {
    buffer_.resize(std::min(due - samples_done_, kChunk));
    source_(buffer_);
    output_.Write(buffer_);
    samples_done_ += buffer_.size();
  }
}

void AudioPump::SilenceTo(uint64_t now_ns) {
  const uint64_t due = SamplesDue(now_ns);
  if (due <= samples_done_) return;
  output_.Silence(due - samples_done_);
  samples_done_ = due;
}

}  // namespace pc
