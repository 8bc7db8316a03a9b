// The INT 80h service: installation, function dispatch, waits, and the
// choices for values that name no slot.
#include <array>
#include <cstring>

#include "resident/timer_rate_table.h"
#include "resident/tone_table.h"
#include "resident_fixture.h"

namespace midi::test {
namespace {

// Drives the INT 80h service both as direct requests and through the interrupt vector, then checks
// the queues, envelope records, timer divisor and registers it leaves behind. Begin either
// finishes a request or names what it waits for, and Resume retries that same request after time
// has moved on. Time moves in ticks, with a beat pass on every fifth, so the waiting tests depend
// on where in the beat they begin. The table tests at the end need no installed handler.
class SoundServiceTest : public ResidentTest {
 protected:
  // Queues notes without a tick in between, so none is taken off meanwhile. Pitch 0 is at the
  // head, and each note lasts three beats.
  void FillSoundQueue(uint8_t channel) {
    for (int i = 0; i < kQueueCapacity; ++i) Call(channel, 0xF1, uint16_t(i), 3);
  }
};

TEST_F(SoundServiceTest, InstallationPrintsHooksAndRaisesTheRate) {
  EXPECT_TRUE(installed_);
  EXPECT_EQ(printed_,
            "MIDI/SOUND Resident Handler Ver 1.02\r\nKelvo card sound and MIDI service on INT 80h\r\n"
            "Installed Ok\r\n");
  EXPECT_EQ(pc_.timer().divisor(0), 11900u);
  EXPECT_NEAR(pc_.timer().tick_rate_hz(), 100.27, 0.01);
  const pc::FarPointer service = pc_.machine().Vector(0x80);
  pc::Memory& m = pc_.machine().memory();
  // Two marker bytes sit directly below the service entry point, so they are read at offset - 2
  // and offset - 1 in the vector's own segment.
  EXPECT_EQ(m.Read8(service.segment, uint16_t(service.offset - 2)), 'Q');
  EXPECT_EQ(m.Read8(service.segment, uint16_t(service.offset - 1)), 'K');
  EXPECT_EQ(state().mixer_shadow, 0x3F);
  Tick(4);
  EXPECT_EQ(state().tick_divider, 4);
  Tick();
  EXPECT_EQ(state().tick_divider, 0);  // the first beat pass at the fifth tick
}

TEST(SoundServiceInstall, MissingCardPrintsTheErrorAndHooksNothing) {
  // Must be set before the PC is constructed, and is removed right after so that later tests in
  // this process don't inherit it.
  setenv("KELVO", "absent", 1);
  ResidentPc pc(std::make_unique<pc::VirtualClock>());
  unsetenv("KELVO");
  const pc::FarPointer before = pc.machine().Vector(0x1C);
  std::string printed;
  EXPECT_FALSE(pc.handler().Install([&](std::string_view s) { printed += s; }));
  EXPECT_EQ(printed,
            "MIDI/SOUND Resident Handler Ver 1.02\r\nKelvo card sound and MIDI service on INT 80h\r\n"
            "error : Kelvo card not found !\a\r\n");
  EXPECT_EQ(pc.machine().Vector(0x1C), before);
  EXPECT_EQ(pc.machine().Vector(0x80), pc::FarPointer{});
  // 65536 is the timer's full count, about 18.2 ticks a second: a failed installation leaves the
  // rate alone too.
  EXPECT_EQ(pc.timer().divisor(0), 65536u);
}

TEST_F(SoundServiceTest, SecondInstallationTakesTheTicksFromTheFirst) {
  ResidentHandler second(pc_.machine());
  ASSERT_TRUE(second.Install([](std::string_view) {}));
  const uint64_t first_ticks = ticks();
  Tick(10);
  // The second handler doesn't pass ticks on to the first, whose count stands still.
  EXPECT_EQ(ticks(), first_ticks);
  EXPECT_EQ(second.tick_handler().ticks(), 10u);
}

TEST_F(SoundServiceTest, NegativeAhIsASoundNoteWithSyncAndHold) {
  // AH 85h is negative as a signed byte; its 5 becomes the sync value and its 8 the hold value.
  Call(0x8501, 0xF1, 53, 4);
  const SoundNote& note = state().sound_queues[1].head();
  EXPECT_EQ(note.sync, 5);
  EXPECT_EQ(note.hold, 8);
  EXPECT_EQ(note.pitch, 53);
  EXPECT_EQ(note.base_pitch, 53);
  EXPECT_EQ(note.duration, 4);
}

TEST_F(SoundServiceTest, UnknownFunctionsReturnWithEveryRegisterKept) {
  for (uint16_t ah : {0x25, 0x3F, 0x41, 0x5F, 0x7F}) {
    pc::Registers r;
    r.ax() = uint16_t(ah << 8 | 0x33), r.bx() = 0x1234, r.cx() = 0x5678, r.dx() = 0x9ABC;
    r.si = 1, r.di = 2, r.flags = 0x0A87;
    const pc::Registers before = r;
    pc_.machine().Interrupt(0x80, r);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << std::hex << ah;
  }
  // A call wrongly taken as a note could sit in a queue unseen; two beats give it time to reach
  // the outputs.
  Beat(2);
  EXPECT_TRUE(TakeWrites().empty());
  EXPECT_TRUE(TakeMidi().empty());
}

TEST_F(SoundServiceTest, FlushEmptiesAFullQueueThenQueues) {
  FillSoundQueue(2);
  EXPECT_EQ(service().Begin(ServiceCall{0x0002, 0xF1, 99, 1, {}}), ServiceWait::kQueueSpace);
  // The upper digit 1 of AL asks for the flush, the lower digit 2 is the channel. Flushing comes
  // before the check for room, so this call doesn't wait.
  Call(0x0012, 0xF1, 99, 1);
  EXPECT_EQ(state().sound_queues[2].count, 1);
  EXPECT_EQ(state().sound_queues[2].head().pitch, 99);
}

TEST_F(SoundServiceTest, FlushValueTwoDoesNotFlush) {
  FillSoundQueue(2);
  EXPECT_EQ(service().Begin(ServiceCall{0x0022, 0xF1, 99, 1, {}}), ServiceWait::kQueueSpace);
  EXPECT_EQ(state().sound_queues[2].count, 10);
}

TEST_F(SoundServiceTest, FullQueueWaitsUntilTheBeatPassTakesANote) {
  FillSoundQueue(3);
  const ServiceCall call{0x0003, 0xF1, 99, 1, {}};
  ASSERT_EQ(service().Begin(call), ServiceWait::kQueueSpace);
  Beat();  // the head starts: nothing is taken off yet
  EXPECT_FALSE(service().Resume(call, ServiceWait::kQueueSpace));
  Beat(3);  // its three beats are up
  EXPECT_TRUE(service().Resume(call, ServiceWait::kQueueSpace));
  // Resume also queues the waiting note: ten less the finished head, plus this one, is ten again.
  EXPECT_EQ(state().sound_queues[3].count, 10);
}

TEST_F(SoundServiceTest, BlockingCallThroughTheVectorReturnsWhenThereIsRoom) {
  FillSoundQueue(1);
  Interrupt(0x0001, 0xF1, 99, 1);
  EXPECT_EQ(ticks(), 20u);  // started at 5, three beats, taken off at 20
}

TEST_F(SoundServiceTest, MidiQueueWaitsWhenFull) {
  for (int i = 0; i < kQueueCapacity; ++i) Call(0x2004, 100, 60, 1);
  const ServiceCall call{0x2004, 100, 61, 1, {}};
  ASSERT_EQ(service().Begin(call), ServiceWait::kQueueSpace);
  // The first beat starts the head and the second ends its single beat, which makes room.
  Beat(2);
  EXPECT_TRUE(service().Resume(call, ServiceWait::kQueueSpace));
}

TEST_F(SoundServiceTest, BeatWaitReturnsOnlyAfterTheNextBeatPass) {
  Tick(2);
  const ServiceCall call{0x5007, 0, 0, 0, {}};
  ASSERT_EQ(service().Begin(call), ServiceWait::kBeat);
  Tick(2);
  EXPECT_FALSE(service().Resume(call, ServiceWait::kBeat));
  Tick();
  EXPECT_TRUE(service().Resume(call, ServiceWait::kBeat));
  // Called at tick 5, just after a pass, so it waits a whole beat, to tick 10. AL is FFh here and
  // 07h above, with the same wait.
  Interrupt(0x50FF);
  EXPECT_EQ(ticks(), 10u);
}

TEST_F(SoundServiceTest, EnvelopeWithStepTimeZeroIsStoredAsOneAndWrittenBack) {
  // ENVELOPE 1, 0, 1, -1, 0, 10, 10, 0, 63, -1, 0, -2, 126, 100
  std::array<uint8_t, 13> bytes = {0x00, 0x01, 0xFF, 0x00, 0x0A, 0x0A, 0x00, 0x3F, 0xFF, 0x00, 0xFE, 0x7E, 0x64};
  pc::Memory& m = pc_.machine().memory();
  for (size_t i = 0; i < bytes.size(); ++i) m.Write8(0x1234, uint16_t(0x02E1 + i), bytes[i]);
  // The record's address goes in as offset 02E1h, then segment 1234h.
  Interrupt(0x6001, 0x02E1, 0x1234);
  EXPECT_EQ(m.Read8(0x1234, 0x02E1), 1);
  // Envelope numbers start at 1, the array at 0.
  const EnvelopeRecord& e = state().envelopes[0];
  EXPECT_EQ(e.step_time, 1);
  EXPECT_EQ(e.pitch_step[1], -1);
  EXPECT_EQ(e.pitch_count[0], 10);
  EXPECT_EQ(e.attack_rate, 63);
  EXPECT_EQ(e.release_rate, -2);
  EXPECT_EQ(e.attack_level, 126);
  EXPECT_EQ(e.decay_level, 100);
}

TEST_F(SoundServiceTest, EnvelopeNumbersOutsideOneToSixteenAreIgnored) {
  for (uint8_t number : {0, 17, 255}) {
    std::array<uint8_t, 13> bytes{};
    ASSERT_EQ(service().Begin(ServiceCall{uint16_t(0x6000 | number), 0, 0, 0, bytes}), ServiceWait::kNone);
    // An accepted number would have turned step time 0 into 1, so a remaining 0 shows the call was
    // ignored.
    EXPECT_EQ(bytes[0], 0) << int(number);
  }
  for (const auto& e : state().envelopes) EXPECT_EQ(e.step_time, 0);
}

TEST_F(SoundServiceTest, SoundChannelsFourToFifteenAreIgnored) {
  for (uint16_t channel = 4; channel < 16; ++channel) Call(channel, 0xF1, 53, 1);
  for (const auto& q : state().sound_queues) EXPECT_TRUE(q.empty());
}

TEST_F(SoundServiceTest, TickRateReprogramsTheTimer) {
  // Divisors follow 595000 / index, rounded down, except at 125 and 250, which are one lower: 4759
  // instead of 4760, 2379 instead of 2380.
  const std::array<std::pair<uint16_t, uint32_t>, 5> cases = {{{10, 59500}, {100, 5950}, {125, 4759}, {250, 2379}, {255, 2333}}};
  for (auto [index, divisor] : cases) {
    Call(uint16_t(0x4000), index);
    EXPECT_EQ(pc_.timer().divisor(0), divisor) << index;
  }
}

TEST(ResidentTables, TimerRatesKeepTheirExceptionsAndTheSlowEnd) {
  EXPECT_EQ(kTimerRateTable[50], 11900);
  EXPECT_EQ(kTimerRateTable[20], 29750);
  EXPECT_EQ(kTimerRateTable[125], 4759);
  EXPECT_EQ(kTimerRateTable[250], 2379);
  // 595000 / 9 is 66111, too big for 16 bits; index 10, with 59500, is the first that fits. The
  // timer counts a 0 as 65536.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(kTimerRateTable[i], 0) << i;  // 65536: 18.2 a second
}

TEST(ResidentTables, ToneTableHitsEveryFixedRowAndHalvesEachOctave) {
  const std::array<std::pair<int, int>, 16> rows = {{{0, 1035}, {1, 1020}, {4, 976}, {16, 820}, {48, 516},
                                                      {52, 487}, {53, 480}, {64, 409}, {96, 257}, {100, 242},
                                                      {101, 239}, {128, 161}, {144, 128}, {192, 63}, {240, 31},
                                                      {255, 25}}};
  for (auto [pitch, period] : rows) EXPECT_EQ(kToneTable[pitch], period) << pitch;
  for (int p = 0; p + 48 < 256; ++p) {
    // Equal neighbours are allowed: from 63 at pitch 192 to 31 at 240 the period drops by 32 in 48
    // steps, so some steps can't change it.
    EXPECT_GE(kToneTable[p], kToneTable[p + 1]);
    // An octave is 48 pitches: 480 at 53 halves to 240, against 239 at 101. The margin grows with
    // the period, 1.5 + 4.8 here, to cover rounding and uneven entries.
    EXPECT_NEAR(kToneTable[p] / 2.0, kToneTable[p + 48], 1.5 + kToneTable[p] * 0.01) << p;
  }
}

}  // namespace
}  // namespace midi::test
