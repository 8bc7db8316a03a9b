// SOUND and ENVELOPE against a stand-in resident handler (a native entry with
// "QK" before it on INT 80h), PLAY on the speaker's timer channel and gate,
// timed by the interpreter's tick handler on the virtual clock, BEEP, ADVAL.
#include <gtest/gtest.h>

#include <vector>

#include "interpreter/core/workspace.h"
#include "interpreter/services/speaker.h"
#include "platform/bios/bios_data_area.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

// Records each call that reaches the sound interrupt, so tests can compare registers and memory
// after a statement has run.
class SoundStatements : public Runtime {
 protected:
  struct Call {
    uint16_t ax, bx, cx, dx;
    std::vector<uint8_t> block;  // the 13 bytes at CX:BX for an envelope
  };

  // The handler records whatever the signature is, so an empty `calls` shows that the interpreter
  // chose not to call.
  void InstallHandler(const std::string& signature = "QK") {
    machine.SetVector(0x80, machine.AddNativeEntry(
                                [this](pc::Registers& r) {
                                  Call c{r.ax(), r.bx(), r.cx(), r.dx(), {}};
                                  // AH = 60h marks an envelope. Its bytes are copied during the
                                  // call, because the workspace they lie in may change afterwards.
                                  if (r.ah() == 0x60)
                                    for (uint16_t i = 0; i < 13; ++i)
                                      c.block.push_back(machine.memory().Read8(r.cx(), uint16_t(r.bx() + i)));
                                  calls.push_back(c);
                                },
                                signature));
  }
  // Tests compare differences of this count, so its value at the start does not matter.
  uint32_t Ticks() { return machine.memory().Read32(pc::Linear(pc::bda::kSegment, pc::bda::kTickCount)); }

  std::vector<Call> calls;
};

TEST_F(SoundStatements, SoundPassesItsFourValuesInRegisters) {
  InstallHandler();
  EXPECT_EQ(Run("SOUND 1, -15, 53, 20"), "");
  EXPECT_EQ(Run("SOUND &2001, 100, 60, 10.7"), "");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ax, 0x0001);
  // -15 as a 16-bit two's complement word.
  EXPECT_EQ(calls[0].bx, 0xFFF1);
  EXPECT_EQ(calls[0].cx, 0x0035);
  EXPECT_EQ(calls[0].dx, 0x0014);
  EXPECT_EQ(calls[1].ax, 0x2001);
  EXPECT_EQ(calls[1].bx, 100);
  // 10.7 is cut to 10, not rounded to 11.
  EXPECT_EQ(calls[1].dx, 10);
  EXPECT_EQ(in.ws.Word(ws::kSoundBlock + 2), 100);  // the values stay in the parameter area
}

TEST_F(SoundStatements, EnvelopePassesAPointerToItsThirteenBytes) {
  InstallHandler();
  Run("ENVELOPE 1, 0, 1, -1, 0, 10, 10, 0, 63, -1, 0, -2, 126, 100");
  ASSERT_EQ(calls.size(), 1u);
  // AH holds 60h and AL the envelope number, 1.
  EXPECT_EQ(calls[0].ax, 0x6001);
  EXPECT_EQ(calls[0].cx, in.ws.segment());
  // The pointer skips the block's first byte, so the thirteen bytes begin with the second
  // argument. Negative arguments arrive as two's complement: -1 is FF and -2 is FE.
  EXPECT_EQ(calls[0].bx, ws::kSoundBlock + 1);
  EXPECT_EQ(calls[0].block, (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0x00, 0x0A, 0x0A, 0x00, 0x3F, 0xFF, 0x00,
                                                  0xFE, 0x7E, 0x64}));
}

TEST_F(SoundStatements, WithoutTheSignatureNothingIsCalledButErrorsStillCome) {
  InstallHandler("QX");
  EXPECT_EQ(Run("SOUND 1, -15, 53, 20"), "");
  EXPECT_EQ(Run("ENVELOPE 1,2,3,4,5,6,7,8,9,10,11,12,13,14"), "");
  EXPECT_TRUE(calls.empty());
  // The same errors must come with and without a handler, so arguments are checked whether or not
  // anything will receive them.
  for (bool present : {false, true}) {
    if (present) InstallHandler();
    EXPECT_EQ(Run("SOUND 1, 2, 3"), "\r\nMissing ,\r\n");
    EXPECT_EQ(Run("SOUND 1, 2, \"a\", 4"), "\r\nType mismatch\r\n");
    // Thirteen values, one short of the fourteen ENVELOPE takes.
    EXPECT_EQ(Run("ENVELOPE 1,2,3,4,5,6,7,8,9,10,11,12,13"), "\r\nMissing ,\r\n");
  }
  // Holds after the pass with a real handler too: a statement that fails makes no call.
  EXPECT_TRUE(calls.empty());
  // The test is made on every execution: a handler that arrives is found.
  Run("SOUND 2, 0, 0, 1");
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SoundStatements, PlayProgramsChannelTwoAndTheGate) {
  // The tick handler counts the note down, so it has to be in place before the wait for silence
  // below.
  HookSpeakerTick(in);
  Run("PLAY 440, 18");
  EXPECT_TRUE(pc.speaker().sounding());
  // 1331000 / 440 = 3025. The timer's input runs at about 1193182 Hz, and 1193182 / 3025 gives the
  // 394.4 Hz expected below, not 440.
  EXPECT_EQ(pc.timer().divisor(2), 3025u);
  EXPECT_EQ(pc.timer().mode(2), 3);
  EXPECT_NEAR(pc.speaker().frequency_hz(), 394.4, 0.1);
  const uint32_t start = Ticks();
  while (pc.speaker().sounding()) machine.Idle();
  EXPECT_EQ(Ticks() - start, 18u);
  UnhookSpeakerTick(in);
}

TEST_F(SoundStatements, TheSecondNoteWaitsForTheFirstOnTheVirtualClock) {
  HookSpeakerTick(in);
  const uint32_t start = Ticks();
  Run("PLAY 1000, 36");
  EXPECT_EQ(Ticks(), start);  // the first note runs on in the background
  Run("PLAY 500, 36");
  // The second PLAY returns once the first note's 36 ticks have passed, with its own note just
  // begun.
  EXPECT_EQ(Ticks() - start, 36u);
  EXPECT_EQ(pc.timer().divisor(2), 1331000u / 500);
  EXPECT_TRUE(pc.speaker().sounding());
  // 0 ticks: nothing, even while a note sounds; bad pitches wait, then do nothing.
  Run("PLAY 440, 0");
  // A duration of zero returns at once, though the second note still has its 36 ticks to run.
  EXPECT_EQ(Ticks() - start, 36u);
  Run("PLAY 20, 50");
  // The pitch of 20 is refused only after the second note has ended, at 36 + 36 = 72 ticks.
  EXPECT_EQ(Ticks() - start, 72u);
  EXPECT_FALSE(pc.speaker().sounding());
  Run("PLAY -5, 50");
  Run("PLAY 32767, 50");
  // Nothing is sounding by now, so these two have nothing to wait for and the clock stays at 72.
  EXPECT_EQ(Ticks() - start, 72u);
  EXPECT_FALSE(pc.speaker().sounding());
  UnhookSpeakerTick(in);
}

TEST_F(SoundStatements, PlayTakesAnyPitchAndDuration) {
  HookSpeakerTick(in);
  for (const char* line : {"PLAY 21, 1", "PLAY 32766, 1", "PLAY 65535, 1", "PLAY -32768, 1", "PLAY &7FFFFFFF, 1",
                           "PLAY 100, -1"}) {
    EXPECT_EQ(Run(line), "") << line;
  }
  // Read straight after the last line of the list, before a tick has been counted off.
  EXPECT_EQ(in.speaker_ticks_left, 0xFFFF);  // -1 is 65535 ticks
  UnhookSpeakerTick(in);
  // Unhooking must also silence a note that is still running, as no handler is left to end it.
  EXPECT_FALSE(pc.speaker().sounding());
  EXPECT_EQ(Run("PLAY 1"), "\r\nMissing ,\r\n");
  EXPECT_EQ(Run("PLAY \"a\", 1"), "\r\nType mismatch\r\n");
}

TEST_F(SoundStatements, TheTickHandlerPassesEveryTickOn) {
  int seen = 0;
  // Installed before the speaker's hook, so the hook finds this counter as the previous handler
  // and has to chain to it.
  machine.SetVector(0x1C, machine.AddNativeEntry([&](pc::Registers&) { ++seen; }));
  HookSpeakerTick(in);
  Run("PLAY 440, 3");
  while (pc.speaker().sounding()) machine.Idle();
  // Three ticks for a note of three: each one reached the counter exactly once.
  EXPECT_EQ(seen, 3);
  UnhookSpeakerTick(in);
  const int before = seen;
  machine.Idle();
  // With the hook gone, a single idle step still reaches the counter once, so the earlier vector
  // is back in place.
  EXPECT_EQ(seen, before + 1);
}

// Without a note to count down the speaker's tick handler only passes ticks
// on, so an idle machine need not wake for them; a note needs every tick.
TEST_F(SoundStatements, TheTickHandlerIsQuietUnlessANoteIsPlaying) {
  HookSpeakerTick(in);
  EXPECT_EQ(machine.NextDeadline(), pc::Machine::kNever);
  Run("PLAY 440, 3");
  EXPECT_LE(machine.NextDeadline(), pc.timer().NextTickDue());
  while (pc.speaker().sounding()) machine.Idle();
  EXPECT_EQ(machine.NextDeadline(), pc::Machine::kNever);
}

TEST_F(SoundStatements, BeepAndAdval) {
  in.ws.SetByte(ws::kCount, 3);
  EXPECT_EQ(Run("BEEP"), "\x07");
  // The bell character must not move the print column count.
  EXPECT_EQ(in.ws.Byte(ws::kCount), 3);
  EXPECT_EQ(Eval("ADVAL(-1)"), "65535");
  // The argument is reduced to 16 bits: 70000 - 65536 = 4464, just as -1 reads as 65535 above.
  EXPECT_EQ(Eval("ADVAL 70000"), "4464");
  EXPECT_EQ(Eval("ADVAL 1+1"), "2");  // a factor
}

}  // namespace
}  // namespace lum::testing
