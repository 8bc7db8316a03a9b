// The speaker heard: PLAY's notes and the rests between them, and the BIOS
// beep of BEL, recorded through LUMBASIC_AUDIO's wav: output on the virtual
// clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "interpreter/services/speaker.h"
#include "statement_fixture.h"

namespace lum::testing {
namespace {

// The samples of a 16-bit mono WAV file, found by walking its chunks.
std::vector<int16_t> WavSamples(const std::string& wav) {
  std::vector<int16_t> samples;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const uint32_t size = uint8_t(wav[at + 4]) | uint8_t(wav[at + 5]) << 8 | uint8_t(wav[at + 6]) << 16 |
                          uint32_t(uint8_t(wav[at + 7])) << 24;
    if (wav.compare(at, 4, "data") == 0) {
      for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < wav.size(); i += 2)
        samples.push_back(int16_t(uint8_t(wav[i]) | uint8_t(wav[i + 1]) << 8));
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

// Runs of sound and silence, in samples: sound, rest, sound, ...
std::vector<size_t> Runs(const std::vector<int16_t>& samples) {
  std::vector<size_t> runs;
  bool sound = true;
  size_t length = 0;
  for (int16_t s : samples) {
    if ((s != 0) != sound) {
      runs.push_back(length);
      sound = !sound;
      length = 0;
    }
    ++length;
  }
  runs.push_back(length);
  return runs;
}

double RisingEdgesPerSecond(const std::vector<int16_t>& samples) {
  int edges = 0, previous = 0, sounding = 0;
  for (int16_t s : samples) {
    if (s == 0) continue;
    ++sounding;
    if (previous < 0 && s > 0) ++edges;
    previous = s;
  }
  return sounding ? edges * 44100.0 / sounding : 0;
}

class SpeakerSound : public StatementTest {
 protected:
  void Configure(pc::VirtualPcOptions& o) override { o.audio = "wav:" + (drive_ / "PLAY.WAV").string(); }

  void WaitForSilence() {
    while (pc().speaker().sounding()) pc().machine().Idle();
  }
  // Time passes event by event, and tick by tick while nothing is due (an
  // idle machine would sleep through them), so that a note starts on a tick.
  void WaitSeconds(double seconds) {
    pc::Machine& machine = pc().machine();
    const uint64_t until = machine.clock().NowNs() + uint64_t(seconds * 1e9);
    while (machine.clock().NowNs() < until) {
      if (machine.NextDeadline() == pc::Machine::kNever) {
        machine.clock().SleepUntil(pc().timer().NextTickDue());
        machine.PollNow();
      } else {
        machine.Idle();
      }
    }
  }
  // The recording is complete once the PC is gone.
  std::vector<int16_t> Recording() {
    in_.reset();
    pc_.reset();
    const std::string wav = File("PLAY.WAV");
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    return WavSamples(wav);
  }
};

TEST_F(SpeakerSound, Play440RecordsAToneOfAbout394Hz) {
  HookSpeakerTick(in());
  Run("PLAY 440, 18");
  WaitForSilence();
  const std::vector<int16_t> samples = Recording();
  EXPECT_NEAR(samples.size() / 44100.0, 18 * 65536 / 1193182.0, 0.01);  // 18 ticks at the BIOS rate
  EXPECT_NEAR(RisingEdgesPerSecond(samples), 394.4, 2.0);
}

// The recording is the timeline from the first sound to the last: a rest
// keeps its length, the idle time before and after is not there.
TEST_F(SpeakerSound, ARestBetweenNotesKeepsItsLength) {
  HookSpeakerTick(in());
  WaitSeconds(2);
  Run("PLAY 440, 9");
  WaitForSilence();
  WaitSeconds(3);
  Run("PLAY 880, 9");
  WaitForSilence();
  WaitSeconds(2);
  const std::vector<size_t> runs = Runs(Recording());
  ASSERT_EQ(runs.size(), 3u);
  const double note = 9 * 65536 / 1193182.0;
  EXPECT_NEAR(runs[0] / 44100.0, note, 0.01);
  EXPECT_NEAR(runs[1] / 44100.0, 3.0, 0.06);  // the wait, to within a tick
  EXPECT_NEAR(runs[2] / 44100.0, note, 0.01);
}

TEST_F(SpeakerSound, BellSoundsTheBiosBeepAndTheProgramGoesOnAtOnce) {
  const uint64_t before = pc().machine().clock().NowNs();
  EXPECT_EQ(Run("VDU 7"), "\a");
  EXPECT_EQ(pc().machine().clock().NowNs(), before);
  EXPECT_TRUE(pc().speaker().sounding());
  WaitForSilence();
  const std::vector<int16_t> samples = Recording();
  EXPECT_NEAR(samples.size() / 44100.0, 0.5, 0.01);
  EXPECT_NEAR(RisingEdgesPerSecond(samples), 1193182.0 / 0x533, 2.0);
}

TEST_F(SpeakerSound, PlayTakesTheSpeakerOverFromABeep) {
  HookSpeakerTick(in());
  Run("VDU 7:PLAY 1000, 36");  // PLAY 1000 has the beep's own divisor
  WaitForSilence();
  // The beep's end has left PLAY's note alone: 36 ticks, about two seconds.
  EXPECT_NEAR(Recording().size() / 44100.0, 36 * 65536 / 1193182.0, 0.06);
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
