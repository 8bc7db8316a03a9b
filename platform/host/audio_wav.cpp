// AudioOutput to a WAV file (16-bit mono PCM). The header's sizes are
// brought up to date after every write, so the file is whole at any moment.
#include <cstdio>

#include "platform/host/audio_output.h"

namespace pc {
namespace {

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

class WavOutput final : public AudioOutput {
 public:
  explicit WavOutput(std::FILE* file) : file_(file) { WriteHeader(); }
  ~WavOutput() override { std::fclose(file_); }

  void Write(std::span<const int16_t> samples) override {
    std::fseek(file_, long(kHeaderSize + data_bytes_), SEEK_SET);
    for (int16_t s : samples) {
      const uint8_t le[2] = {uint8_t(s), uint8_t(uint16_t(s) >> 8)};
      std::fwrite(le, 1, 2, file_);
    }
    data_bytes_ += uint32_t(samples.size() * 2);
    WriteHeader();
    std::fflush(file_);
  }

 private:
  static constexpr long kHeaderSize = 44;

  void WriteHeader() {
    uint8_t h[kHeaderSize] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                              16,  0,   0,   0,   1, 0, 1, 0};
    PutLittleEndian(h + 4, 36 + data_bytes_, 4);
    PutLittleEndian(h + 24, kSampleRate, 4);
    PutLittleEndian(h + 28, kSampleRate * 2, 4);
    PutLittleEndian(h + 32, 2, 2);   // block align
    PutLittleEndian(h + 34, 16, 2);  // bits per sample
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    PutLittleEndian(h + 40, data_bytes_, 4);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
  }

  std::FILE* file_;
  uint32_t data_bytes_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::OpenWav(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return nullptr;
  return std::make_unique<WavOutput>(file);
}

}  // namespace pc
