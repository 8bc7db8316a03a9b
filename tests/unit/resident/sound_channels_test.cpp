// Sound queues and envelopes, tick by tick: what reaches the generator's
// registers and when.
#include <array>

#include "resident/tone_table.h"
#include "resident_fixture.h"

namespace midi::test {
namespace {

using W = RegisterWrite;

class SoundChannels : public ResidentTest {
 protected:
  // ENVELOPE n, then its 13 bytes, as function 60h receives them.
  void DefineEnvelope(uint8_t number, std::array<uint8_t, 13> bytes) {
    ASSERT_EQ(service().Begin(ServiceCall{uint16_t(0x6000 | number), 0, 0, 0, bytes}), ServiceWait::kNone);
  }
  // The writes of one voice's tone and amplitude.
  static std::vector<W> Tone(uint64_t tick, int channel, uint16_t period, uint8_t amplitude) {
    const uint8_t voice = uint8_t(channel - 1);
    return {{tick, uint8_t(2 * voice), uint8_t(period)},
            {tick, uint8_t(2 * voice + 1), uint8_t(period >> 8)},
            {tick, uint8_t(8 + voice), amplitude}};
  }
  static std::vector<W> Cat(std::vector<W> a, const std::vector<W>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  uint8_t PitchOfHead(int channel) { return state().sound_queues[channel].head().pitch; }
};

TEST_F(SoundChannels, MiddleCOnChannelOneStartsAtTheBeatAndEndsFourBeatsLater) {
  Call(0x0001, 0xF1, 53, 4);
  Tick(4);
  EXPECT_TRUE(TakeWrites().empty());
  Tick();
  EXPECT_EQ(TakeWrites(), Cat(Tone(5, 1, 480, 0x0F), {{5, 7, 0x3E}}));
  Beat(3);
  EXPECT_TRUE(TakeWrites().empty());
  Beat();
  EXPECT_EQ(TakeWrites(), (std::vector<W>{{25, 7, 0x3F}}));
  EXPECT_TRUE(state().sound_queues[1].empty());
}

TEST_F(SoundChannels, SecondNoteTakesOverInTheBeatWhereTheFirstEnds) {
  Call(0x0002, 0xF1, 53, 1);
  Call(0x0002, 0xF8, 101, 2);
  Beat();
  TakeWrites();
  Beat();
  EXPECT_EQ(TakeWrites(), Cat(Cat({{10, 7, 0x3F}}, Tone(10, 2, 239, 0x08)), {{10, 7, 0x3D}}));
}

TEST_F(SoundChannels, AmplitudeIsMinusBlLowNibble) {
  const std::array<std::pair<uint16_t, uint8_t>, 4> cases = {{{0x00, 0}, {0xFF, 1}, {0xF1, 15}, {0x11, 15}}};
  for (auto [bl, amplitude] : cases) {
    Call(0x0013, bl, 0, 1);  // flushed each time so the queue holds only this note
    EXPECT_EQ(state().sound_queues[3].head().amplitude, amplitude) << "BL " << bl;
    EXPECT_EQ(state().sound_queues[3].head().envelope, 0xFF);
  }
}

TEST_F(SoundChannels, SyncPairStartsTogetherAndALoneSyncNoteHoldsItsQueue) {
  Call(0x0101, 0xF1, 53, 2);
  Call(0x0102, 0xF1, 64, 2);
  Call(0x0103, 0xF1, 96, 1);  // sync 1 as well: the pair takes the first partner found
  Beat();
  const auto writes = TakeWrites();
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back(), (W{5, 7, 0x3C}));  // voices 1 and 2 on, 3 not
  EXPECT_EQ(state().sound_queues[3].head().sync, 1);

  Call(0x0003, 0xF1, 100, 1);  // queued behind the waiting note
  Beat(20);
  for (const W& w : TakeWrites()) EXPECT_NE(w.reg, 10) << "voice 3 must never start";
  EXPECT_EQ(state().sound_queues[3].count, 2);
}

TEST_F(SoundChannels, SyncPartnerBeforeTheCheckingChannelStartsOneBeatLater) {
  // Channel 1 waits while channel 3 still sounds; when channel 3's note
  // ends, its sync note finds channel 1 and starts, but the pass has passed
  // channel 1 already: it starts one beat later.
  Call(0x0003, 0xF1, 96, 1);
  Call(0x0103, 0xF1, 100, 2);
  Call(0x0101, 0xF1, 53, 2);
  Beat(2);
  EXPECT_EQ(TakeWrites().back(), (W{10, 7, 0x3B}));
  EXPECT_EQ(state().sound_queues[1].head().beats_left, 0);
  Beat();
  EXPECT_EQ(TakeWrites().back(), (W{15, 7, 0x3A}));
}

TEST_F(SoundChannels, LastEnvelopeNoteIsReleasedUntilItsLevelFalls) {
  // Attack to 120 in one step, then hold; release by -40 a step, each tick.
  DefineEnvelope(1, {0x01, 0, 0, 0, 0, 0, 0, 120, 0, 0, uint8_t(-40), 120, 0});
  Call(0x0001, 1, 53, 1);
  Beat();
  Tick();
  EXPECT_EQ(state().sound_queues[1].head().amplitude, 15);
  Beat();  // time is up, but the note is released instead of ended
  EXPECT_EQ(state().sound_queues[1].head().phase, kRelease);
  Tick(3);  // 120 -> 80 -> 40 -> 0
  EXPECT_EQ(state().sound_queues[1].head().level, 0);
  TakeWrites();
  Beat();
  EXPECT_EQ(TakeWrites().back(), (W{15, 7, 0x3F}));
}

TEST_F(SoundChannels, ReleaseRateZeroSoundsUntilTheNextNoteIsQueued) {
  DefineEnvelope(1, {0x01, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 100, 0});
  Call(0x0001, 1, 53, 1);
  Beat(30);
  EXPECT_EQ(state().sound_queues[1].count, 1);
  EXPECT_GT(state().sound_queues[1].head().level, 0);
  Call(0x0001, 0xF1, 64, 1);
  TakeWrites();
  Beat();
  std::vector<uint8_t> mixer;
  bool new_tone = false;
  for (const W& w : TakeWrites()) {
    if (w.reg == 7) mixer.push_back(w.value);
    if (w.reg == 0 && w.value == uint8_t(kToneTable[64])) new_tone = true;
  }
  EXPECT_EQ(mixer, (std::vector<uint8_t>{0x3F, 0x3E}));  // the old note ends, the new one starts
  EXPECT_TRUE(new_tone);
}

TEST_F(SoundChannels, DurationZeroRestartsEveryBeatAndBlocksTheQueue) {
  Call(0x0002, 0xF1, 53, 0);
  Call(0x0002, 0xF1, 64, 1);
  for (int beat = 1; beat <= 3; ++beat) {
    Beat();
    EXPECT_EQ(TakeWrites(), Cat(Tone(5 * beat, 2, 480, 15), {{uint64_t(5 * beat), 7, 0x3D}}));
  }
  Call(0x0012, 0xF1, 96, 1);  // only a flush gets past it
  Beat();
  EXPECT_EQ(TakeWrites().front(), (W{20, 2, uint8_t(257)}));
}

TEST_F(SoundChannels, EnvelopeNoteOfDurationZeroStaysSilent) {
  DefineEnvelope(2, {0x01, 1, 1, 1, 0, 0, 0, 100, 0, 0, 0, 100, 0});
  Call(0x0003, 2, 53, 0);
  Beat(4);
  for (const W& w : TakeWrites()) EXPECT_TRUE(w.reg != 10 || w.value == 0) << "voice 3 amplitude";
  EXPECT_EQ(PitchOfHead(3), 53);  // the envelope never stepped
}

TEST_F(SoundChannels, StepTime81hChangesPitchEveryTickAndKeepsIt) {
  // +1 per step, sections of 2, 1 and 1 steps: after the third section the
  // pitch does not go back.
  DefineEnvelope(3, {0x81, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  Call(0x0001, 3, 53, 50);
  Beat();
  for (int t = 1; t <= 6; ++t) {
    Tick();
    EXPECT_EQ(PitchOfHead(1), 53 + t) << "tick " << t;
  }
}

TEST_F(SoundChannels, PitchReturnsToBaseAfterTheThirdSection) {
  DefineEnvelope(3, {0x01, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  Call(0x0001, 3, 53, 50);
  Beat();
  TakeWrites();
  Tick(6);
  std::vector<uint16_t> periods;
  for (const W& w : TakeWrites())
    if (w.reg == 0) periods.push_back(w.value);
  // Sections of 2, 1 and 1 steps up, then back to base, which the next step
  // moves on from.
  std::vector<uint16_t> expected;
  for (int pitch : {54, 55, 56, 57, 54, 55}) expected.push_back(uint8_t(kToneTable[pitch]));
  EXPECT_EQ(periods, expected);
}

TEST_F(SoundChannels, StepTime80hStepsEvery256Ticks) {
  DefineEnvelope(4, {0x80, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Call(0x0001, 4, 53, 255);
  Beat();
  Tick();
  EXPECT_EQ(PitchOfHead(1), 54);  // the first step comes at once
  Tick(255);
  EXPECT_EQ(PitchOfHead(1), 54);
  Tick();
  EXPECT_EQ(PitchOfHead(1), 55);
}

TEST_F(SoundChannels, PitchStepPast255WrapsToTheLowPitches) {
  DefineEnvelope(5, {0x81, 10, 10, 10, 9, 9, 9, 0, 0, 0, 0, 0, 0});
  Call(0x0001, 5, 250, 50);
  Beat();
  TakeWrites();
  Tick();
  EXPECT_EQ(PitchOfHead(1), 4);
  EXPECT_EQ(TakeWrites().front(), (W{6, 0, uint8_t(kToneTable[4])}));
}

TEST_F(SoundChannels, AmplitudePhasesClimbDecayAndSustain) {
  // Attack +64 to 100, decay -16 to 60, sustain -8.
  DefineEnvelope(6, {0x01, 0, 0, 0, 0, 0, 0, 64, uint8_t(-16), uint8_t(-8), 0, 100, 60});
  Call(0x0001, 6, 53, 50);
  Beat();
  std::vector<int> levels;
  for (int t = 0; t < 7; ++t) {
    Tick();
    levels.push_back(state().sound_queues[1].head().level);
  }
  EXPECT_EQ(levels, (std::vector<int>{64, 100, 84, 68, 60, 52, 44}));
  EXPECT_EQ(state().sound_queues[1].head().amplitude, 44 >> 3);
}

TEST_F(SoundChannels, ChannelZeroIsTimedButWritesNothing) {
  Call(0x0000, 0xF1, 53, 2);
  Beat();
  EXPECT_EQ(state().sound_queues[0].head().beats_left, 2);
  Beat(2);
  EXPECT_TRUE(state().sound_queues[0].empty());
  EXPECT_TRUE(TakeWrites().empty());
}

}  // namespace
}  // namespace midi::test
