// What a WAV recording holds: the timeline from the first sound to the
// last, a rest whole up to the longest kept and cut beyond it, and sizes
// that never wrap (the RF64 form once they outgrow 32 bits).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/audio_output.h"

namespace pc {
namespace {

class WavRecording : public ::testing::Test {
 protected:
  std::string path_ = ::testing::TempDir() + "/lumwav" + std::to_string(getpid()) + ".wav";
  void TearDown() override { std::filesystem::remove(path_); }

  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static uint64_t LittleEndian(const std::string& b, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
  }
  // The data chunk's samples, by its size field (a plain RIFF header).
  std::vector<int16_t> Samples() const {
    const std::string b = Bytes();
    EXPECT_EQ(b.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(b.compare(72, 4, "data"), 0);
    EXPECT_EQ(LittleEndian(b, 4, 4), b.size() - 8);
    const uint64_t size = LittleEndian(b, 76, 4);
    EXPECT_EQ(size, b.size() - 80);
    std::vector<int16_t> samples;
    for (size_t i = 80; i + 1 < b.size(); i += 2) samples.push_back(int16_t(LittleEndian(b, i, 2)));
    return samples;
  }
};

TEST_F(WavRecording, HoldsTheTimelineFromTheFirstSoundToTheLast) {
  {
    auto wav = AudioOutput::OpenWav(path_);
    ASSERT_TRUE(wav);
    const std::vector<int16_t> quiet(1000, 0), tone = {100, -100, 0, 100};
    wav->Write(quiet);
    wav->Silence(50000);  // nothing before the first sound
    wav->Write(tone);
    wav->Silence(700);
    wav->Write(quiet);
    wav->Write(tone);     // a rest of 1700 samples between
    wav->Silence(AudioOutput::kLongestRest + 12345);
    wav->Write(tone);     // a long idle stretch, cut
    wav->Write(quiet);
    wav->Silence(99999);  // nothing after the last
  }
  const std::vector<int16_t> samples = Samples();
  ASSERT_EQ(samples.size(), 4 + 1700 + 4 + AudioOutput::kLongestRest + 4);
  EXPECT_EQ(std::vector<int16_t>(samples.begin(), samples.begin() + 4), (std::vector<int16_t>{100, -100, 0, 100}));
  EXPECT_EQ(samples[4 + 1700], 100);
  EXPECT_EQ(samples.back(), 100);
}

TEST_F(WavRecording, AnIdleRecordingStaysAHeader) {
  {
    auto wav = AudioOutput::OpenWav(path_);
    for (int i = 0; i < 100; ++i) wav->Write(std::vector<int16_t>(44100, 0));
  }
  EXPECT_EQ(Bytes().size(), 80u);
  EXPECT_TRUE(Samples().empty());
}

// The file system takes no more (here a file size limit, as a full disk
// would): the recording ends where the file does, its header says so, and
// the user is told once.
TEST_F(WavRecording, ARecordingTheDiskRefusesEndsWhereTheFileDoes) {
  const std::string told = path_ + ".told";
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{20000, 20000};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (!std::freopen(told.c_str(), "w", stderr)) _exit(2);
    auto wav = AudioOutput::OpenWav(path_);
    if (!wav) _exit(3);
    std::vector<int16_t> tone(4410);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(i % 100 < 50 ? 1000 : -1000);
    for (int i = 0; i < 10; ++i) wav->Write(tone);
    std::fflush(stderr);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::vector<int16_t> samples = Samples();  // the header's sizes against the file's
  EXPECT_GT(samples.size(), 0u);
  EXPECT_LE(Bytes().size(), 20000u);
  std::ifstream in(told);
  const std::string notice((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(notice.find(path_ + ": File too large; the recording ends there\n"), std::string::npos) << notice;
  EXPECT_EQ(notice.find('\n'), notice.size() - 1) << "told once: " << notice;
  std::filesystem::remove(told);
}

// Past the plain header's reach the file turns into RF64: its ds64 chunk
// holds the 64-bit sizes, the 32-bit ones say "see there".
TEST_F(WavRecording, OutgrownSizesTurnItIntoRf64) {
  constexpr uint64_t kSmallLimit = 1000;
  {
    auto wav = AudioOutput::OpenWav(path_, kSmallLimit);
    wav->Write(std::vector<int16_t>(300, 5));
    EXPECT_EQ(Bytes().compare(0, 4, "RIFF"), 0);
    wav->Write(std::vector<int16_t>(700, 5));
  }
  const std::string b = Bytes();
  ASSERT_EQ(b.size(), 80u + 2000);
  EXPECT_EQ(b.compare(0, 4, "RF64"), 0);
  EXPECT_EQ(LittleEndian(b, 4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(b.compare(12, 4, "ds64"), 0);
  EXPECT_EQ(LittleEndian(b, 20, 8), b.size() - 8);
  EXPECT_EQ(LittleEndian(b, 28, 8), 2000u);
  EXPECT_EQ(LittleEndian(b, 36, 8), 1000u);
  EXPECT_EQ(LittleEndian(b, 76, 4), 0xFFFFFFFFu);
  // A reader that knows the form takes it whole.
  if (std::system("command -v soxi >/dev/null 2>&1") == 0) {
    std::FILE* soxi = popen(("soxi -s '" + path_ + "' 2>&1").c_str(), "r");
    char line[64] = {};
    ASSERT_TRUE(soxi && std::fgets(line, sizeof line, soxi));
    pclose(soxi);
    EXPECT_EQ(std::string(line), "1000\n");
  }
}

}  // namespace
}  // namespace pc
