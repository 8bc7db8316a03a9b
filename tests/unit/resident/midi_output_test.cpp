// MIDI notes, rests, the step pattern and the clock, beat by beat.
#include "resident_fixture.h"

namespace midi::test {
namespace {

using Bytes = std::vector<uint8_t>;

class MidiOutput : public ResidentTest {};

TEST_F(MidiOutput, NoteOnAtTheNextBeatAndNoteOffTwoBeatsLater) {
  Call(0x2003, 100, 60, 2);
  Beat();
  EXPECT_EQ(TakeMidi(), (Bytes{0x93, 0x3C, 0x64}));
  Beat();
  EXPECT_TRUE(TakeMidi().empty());
  Beat();
  EXPECT_EQ(TakeMidi(), (Bytes{0x83, 0x3C, 0x00}));
}

TEST_F(MidiOutput, RestSendsNothingAndDelaysTheNextNote) {
  Call(0x2000, 100, 0, 2);
  Call(0x2000, 90, 64, 1);
  Beat(2);
  EXPECT_TRUE(TakeMidi().empty());
  Beat();  // the rest's two beats are up: the note starts in their place
  EXPECT_EQ(TakeMidi(), (Bytes{0x90, 0x40, 0x5A}));
}

TEST_F(MidiOutput, NextNoteStartsRightAfterTheNoteOffInTheSamePass) {
  Call(0x2005, 1, 60, 1);
  Call(0x2005, 2, 62, 1);
  Beat(2);
  EXPECT_EQ(TakeMidi(), (Bytes{0x95, 60, 1, 0x85, 60, 0, 0x95, 62, 2}));
}

TEST_F(MidiOutput, DurationZeroRepeatsItsNoteOnEveryBeat) {
  Call(0x2001, 64, 48, 0);
  Beat(3);
  EXPECT_EQ(TakeMidi(), (Bytes{0x91, 48, 64, 0x91, 48, 64, 0x91, 48, 64}));
}

TEST_F(MidiOutput, ProgramChangeGoesOutAtOnceAsOnePair) {
  Call(0x301F, 5);
  EXPECT_EQ(TakeMidi(), (Bytes{0xCF, 0x05}));
}

TEST_F(MidiOutput, ChannelsAreServedInOrderBeforeTheSoundQueues) {
  Call(0x200A, 1, 70, 1);
  Call(0x2002, 1, 71, 1);
  Beat();
  EXPECT_EQ(TakeMidi(), (Bytes{0x92, 71, 1, 0x9A, 70, 1}));
}

TEST_F(MidiOutput, PatternStepPlaysAtTheFirstBeatAndEvery192Beats) {
  std::vector<uint8_t> pattern(256, 0);
  pattern[8 * 2] = 0x80;  // row 2, step 0
  ASSERT_EQ(service().Begin(ServiceCall{0x5000, 0, 0, 0, pattern}), ServiceWait::kNone);
  Call(0x5001);
  std::vector<uint64_t> beats;
  for (int beat = 1; beat <= 400; ++beat) {
    Beat();
    if (!TakeMidi().empty()) beats.push_back(beat);
  }
  EXPECT_EQ(beats, (std::vector<uint64_t>{1, 193, 385}));
}

TEST_F(MidiOutput, PatternRowsGoOutInRowOrderWithTheirNotes) {
  std::vector<uint8_t> pattern(256, 0);
  pattern[8 * 31 + 0] = 0x40;  // row 31, step 1
  pattern[8 * 0 + 0] = 0x40;   // row 0, step 1
  ASSERT_EQ(service().Begin(ServiceCall{0x5000, 0, 0, 0, pattern}), ServiceWait::kNone);
  Call(0x5001);
  Beat(4);
  EXPECT_EQ(TakeMidi(), (Bytes{0x9F, 46, 0x7F, 0x9F, 78, 0x7F}));
  Call(0x5002);  // stop rewinds: a restart begins at step 0 again
  Call(0x5001);
  Beat(4);
  EXPECT_EQ(TakeMidi(), (Bytes{0x9F, 46, 0x7F, 0x9F, 78, 0x7F}));
}

TEST_F(MidiOutput, ClockSendsTwentyBytesASecondAtRate50) {
  Call(0x5003);
  const uint64_t start = clock().NowNs();
  while (clock().NowNs() - start < 1'000'000'000) Tick();
  const Bytes bytes = TakeMidi();
  EXPECT_EQ(bytes.size(), 20u);
  for (uint8_t b : bytes) EXPECT_EQ(b, 0xF8);
  Call(0x5004);
  Beat(5);
  EXPECT_TRUE(TakeMidi().empty());
}

TEST_F(MidiOutput, ClockByteComesJustBeforeTheBeatPass) {
  Call(0x5003);
  Call(0x2000, 100, 60, 1);
  Beat();
  EXPECT_EQ(TakeMidi(), (Bytes{0xF8, 0x90, 60, 100}));
}

TEST_F(MidiOutput, BytesAreSpacedByTheSerialInterfacesFrameTime) {
  std::vector<uint64_t> times;
  pc_.card()->SetMidiObserver([&](uint8_t, uint64_t t) { times.push_back(t); });
  Call(0x2000, 100, 60, 1);
  Beat();
  ASSERT_EQ(times.size(), 3u);
  EXPECT_GE(times[1] - times[0], 320'000u);
  EXPECT_GE(times[2] - times[1], 320'000u);
}

TEST_F(MidiOutput, TicksThatComeWhileABeatIsStillSendingAreDropped) {
  // At rate 255 a tick lasts under 2 ms; a full pattern column is 96 bytes,
  // 30 ms on the wire, so the ticks in between find the handler busy.
  Call(0x40FF);
  std::vector<uint8_t> pattern(256, 0xFF);
  ASSERT_EQ(service().Begin(ServiceCall{0x5000, 0, 0, 0, pattern}), ServiceWait::kNone);
  Call(0x5001);
  Beat();
  EXPECT_EQ(TakeMidi().size(), 96u);
  const uint64_t before = ticks();
  const uint8_t divider = state().tick_divider;
  Tick(10);
  EXPECT_EQ(ticks(), before + 10);
  EXPECT_EQ(state().tick_divider, divider);  // none of them did any work
}

}  // namespace
}  // namespace midi::test
