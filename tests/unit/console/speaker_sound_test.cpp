// PLAY heard: the speaker's square wave recorded through LUMBASIC_AUDIO's
// wav: output on the virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "interpreter/host/speaker.h"
#include "statement_fixture.h"

namespace lum::testing {
namespace {

class SpeakerSound : public StatementTest {
 protected:
  void Configure(pc::VirtualPcOptions& o) override { o.audio = "wav:" + (drive_ / "PLAY.WAV").string(); }
};

TEST_F(SpeakerSound, Play440RecordsAToneOfAbout394Hz) {
  HookSpeakerTick(in());
  Run("PLAY 440, 18");
  while (pc().speaker().sounding()) pc().machine().Idle();
  for (int i = 0; i < 5; ++i) pc().machine().Idle();
  in_.reset();
  pc_.reset();  // the recording is complete once the PC is gone
  const std::string wav = File("PLAY.WAV");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  int tone_samples = 0, rising_edges = 0;
  int16_t previous = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    const auto sample = int16_t(uint8_t(wav[i]) | uint8_t(wav[i + 1]) << 8);
    if (sample != 0) ++tone_samples;
    if (previous < 0 && sample > 0) ++rising_edges;
    if (sample != 0) previous = sample;
  }
  const double seconds = tone_samples / 44100.0;
  EXPECT_NEAR(seconds, 18 * 65536 / 1193182.0, 0.01);  // 18 ticks at the BIOS rate
  EXPECT_NEAR(rising_edges / seconds, 394.4, 2.0);
}

}  // namespace
}  // namespace lum::testing

namespace lum::testing {
namespace {

class SpeakerWithoutOutput : public StatementTest {
 protected:
  void Configure(pc::VirtualPcOptions& o) override { o.audio = "wav:/nonexistent-directory/PLAY.WAV"; }
};

TEST_F(SpeakerWithoutOutput, PlaysInSilence) {
  HookSpeakerTick(in());
  EXPECT_EQ(Run("PLAY 440, 2:PLAY 880, 2"), "");
  while (pc().speaker().sounding()) pc().machine().Idle();
  UnhookSpeakerTick(in());
}

}  // namespace
}  // namespace lum::testing
