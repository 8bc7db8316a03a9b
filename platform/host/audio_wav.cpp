// AudioOutput to a WAV file (16-bit mono PCM). The header is brought up to
// date after every write, so the file is whole at any moment. A write the
// file system refuses (a full disk, a file size limit) ends the recording
// there, told once: the header says what the file holds.
//
// Silence is held back rather than written: it goes into the file only when
// a sound follows it, cut to kLongestRest, so the file runs from the first
// sound to the last. The header reserves room (a JUNK chunk) for the ds64
// chunk of the RF64 form, which it turns into once the sizes outgrow 32 bits.
#include <algorithm>
#include <array>
#include <vector>

#include "platform/host/audio_output.h"
#include "platform/host/recording_file.h"

namespace pc {
namespace {

constexpr long kHeaderSize = 80;  // RIFF, JUNK or ds64 (28 bytes), fmt (16), data
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr size_t kZerosAtOnce = 4096;

void PutLittleEndian(uint8_t* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

void PutTag(uint8_t* at, const char (&tag)[5]) { std::copy(tag, tag + 4, at); }

class WavOutput final : public AudioOutput {
 public:
  WavOutput(std::unique_ptr<RecordingFile> file, uint64_t largest_riff)
      : file_(std::move(file)), largest_riff_(largest_riff) {
    WriteHeader();
  }

  void Write(std::span<const int16_t> samples) override {
    if (file_->failed()) return;
    while (!samples.empty()) {
      const auto sound = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
      held_silence_ += uint64_t(sound - samples.begin());
      samples = samples.subspan(size_t(sound - samples.begin()));
      if (samples.empty()) return;
      const auto quiet = std::find(samples.begin(), samples.end(), int16_t(0));
      WriteHeldSilence();
      Append(samples.first(size_t(quiet - samples.begin())));
      samples = samples.subspan(size_t(quiet - samples.begin()));
    }
    WriteHeader();
  }

  void Silence(uint64_t count) override { held_silence_ += count; }

 private:
  // The rest before the sound that follows it; none before the first sound.
  void WriteHeldSilence() {
    uint64_t count = data_bytes_ == 0 ? 0 : std::min(held_silence_, kLongestRest);
    held_silence_ = 0;
    // Not const: zeros that are never written lie in .bss and cost the
    // program file nothing.
    static std::array<int16_t, kZerosAtOnce> zeros{};
    while (count > 0) {
      const size_t n = size_t(std::min<uint64_t>(count, zeros.size()));
      Append(std::span<const int16_t>(zeros.data(), n));
      count -= n;
    }
  }

  void Append(std::span<const int16_t> samples) {
    if (file_->failed()) return;
    bytes_.clear();
    for (int16_t s : samples) {
      bytes_.push_back(uint8_t(s));
      bytes_.push_back(uint8_t(uint16_t(s) >> 8));
    }
    data_bytes_ += file_->WriteAt(bytes_.data(), bytes_.size(), kHeaderSize + data_bytes_) / 2 * 2;
    if (file_->failed()) file_->CutAt(kHeaderSize + data_bytes_);  // half a sample, say
  }

  void WriteHeader() {
    uint8_t h[kHeaderSize] = {};
    const uint64_t riff_bytes = kHeaderSize - 8 + data_bytes_;
    const bool rf64 = riff_bytes > largest_riff_;
    PutTag(h, rf64 ? "RF64" : "RIFF");
    PutLittleEndian(h + 4, rf64 ? kUnknownSize : riff_bytes, 4);
    PutTag(h + 8, "WAVE");
    PutTag(h + 12, rf64 ? "ds64" : "JUNK");
    PutLittleEndian(h + 16, 28, 4);
    if (rf64) {
      PutLittleEndian(h + 20, riff_bytes, 8);
      PutLittleEndian(h + 28, data_bytes_, 8);
      PutLittleEndian(h + 36, data_bytes_ / 2, 8);  // sample frames; the table after it stays empty
    }
    PutTag(h + 48, "fmt ");
    PutLittleEndian(h + 52, 16, 4);
    PutLittleEndian(h + 56, 1, 2);  // PCM
    PutLittleEndian(h + 58, 1, 2);  // mono
    PutLittleEndian(h + 60, kSampleRate, 4);
    PutLittleEndian(h + 64, kSampleRate * 2, 4);
    PutLittleEndian(h + 68, 2, 2);   // block align
    PutLittleEndian(h + 70, 16, 2);  // bits per sample
    PutTag(h + 72, "data");
    PutLittleEndian(h + 76, rf64 ? kUnknownSize : data_bytes_, 4);
    file_->WriteAt(h, sizeof h, 0);
  }

  std::unique_ptr<RecordingFile> file_;
  uint64_t largest_riff_;
  std::vector<uint8_t> bytes_;  // the samples as the file holds them
  uint64_t data_bytes_ = 0;
  uint64_t held_silence_ = 0;  // samples
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::OpenWav(const std::string& path, uint64_t largest_riff) {
  auto file = RecordingFile::Create(path);
  if (!file) return nullptr;
  return std::make_unique<WavOutput>(std::move(file), largest_riff);
}

}  // namespace pc
