// The emulated Kelvo card as the resident handler drives it: the parallel
// interface's bus protocol, the serial interface's timing, and the sound that
// comes out.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>

#include "platform/host/audio_output.h"
#include "resident/card_outputs.h"
#include "resident/generator_bus.h"
#include "resident_fixture.h"

namespace midi::test {
namespace {

class KelvoCard : public ResidentTest {};

TEST_F(KelvoCard, RegisterWriteProtocolLatchesThenWrites) {
  WriteGeneratorRegister(pc_.machine().ports(), 9, 0x0C);
  EXPECT_EQ(TakeWrites(), (std::vector<RegisterWrite>{{0, 9, 0x0C}}));
  EXPECT_EQ(pc_.card()->GeneratorRegister(9), 0x0C);
  EXPECT_EQ(pc_.machine().ports().In(0x286) & 0xC0, 0);  // the bus is left idle
}

TEST_F(KelvoCard, OtherBitsOfPortCSurviveTheStrobes) {
  pc::PortBus& ports = pc_.machine().ports();
  ports.Out(0x286, 0x05);
  WriteGeneratorRegister(ports, 2, 0x77);
  EXPECT_EQ(ports.In(0x286), 0x05);
  EXPECT_EQ(pc_.card()->GeneratorRegister(2), 0x77);
}

TEST_F(KelvoCard, GeneratorIgnoresDataWithoutAStrobe) {
  pc::PortBus& ports = pc_.machine().ports();
  ports.Out(0x284, 0x08);
  ports.Out(0x286, 0x40);  // BC1 alone: a read, not a latch
  ports.Out(0x286, 0x00);
  EXPECT_TRUE(TakeWrites().empty());
}

TEST_F(KelvoCard, SerialStatusClearsForOneFrameAfterEachByte) {
  pc::PortBus& ports = pc_.machine().ports();
  EXPECT_EQ(ports.In(0x288), 0x02);
  ports.Out(0x289, 0x90);
  const uint64_t sent = pc_.card()->bus_time_ns();
  EXPECT_EQ(ports.In(0x288), 0x00);
  clock().SleepUntil(sent + 318'000);
  EXPECT_EQ(ports.In(0x288), 0x00);
  clock().SleepUntil(sent + 320'000);
  EXPECT_EQ(ports.In(0x288), 0x02);
  EXPECT_EQ(pc_.card()->SerialFrameTimeNs(), 320'000u);
}

TEST_F(KelvoCard, PortsOfAnEmptySlotReadFF) {
  setenv("KELVO", "absent", 1);
  ResidentPc empty(std::make_unique<pc::VirtualClock>());
  unsetenv("KELVO");
  EXPECT_EQ(empty.card(), nullptr);
  EXPECT_EQ(empty.machine().ports().In(0x288), 0xFF);
}

class CapturedAudio final : public pc::AudioOutput {
 public:
  void Write(std::span<const int16_t> s) override { samples.insert(samples.end(), s.begin(), s.end()); }
  std::vector<int16_t> samples;
};

// Strength of one frequency in the samples (Goertzel).
double Power(const std::vector<int16_t>& x, size_t from, size_t to, double hz) {
  const double w = 2 * std::numbers::pi * hz / pc::AudioOutput::kSampleRate;
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < to; ++i) {
    const double s0 = x[i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
}

// The strongest line of a second of samples, between 100 and 600 Hz.
double Fundamental(const std::vector<int16_t>& x, size_t from) {
  const size_t to = from + 22050;
  double best_hz = 0, best = 0;
  for (double hz = 100; hz <= 600; hz += 0.5) {
    const double p = Power(x, from, to, hz);
    if (p > best) best = p, best_hz = hz;
  }
  return best_hz;
}

TEST_F(KelvoCard, MiddleCSoundsNear260Hz) {
  auto audio = std::make_unique<CapturedAudio>();
  const std::vector<int16_t>& x = audio->samples;
  CardOutputs outputs(pc_, CardOutputs::Sinks{nullptr, nullptr, std::move(audio)});
  Call(0x0001, 0xFFF1, 53, 20);  // SOUND 1,-15,53,20
  Beat(30);
  ASSERT_GT(x.size(), 44100u);
  // A second from the note's start: the strongest line is the fundamental.
  const double hz = Fundamental(x, 3000);
  EXPECT_NEAR(hz, 2e6 / 16 / 480, 2.0);
  // And after the note's twenty beats, silence.
  EXPECT_LT(Power(x, x.size() - 4410, x.size(), hz), Power(x, 3000, 3000 + 22050, hz) * 1e-6);
}

// Another machine with the same card on its bus (a BASIC program's PUT in
// lumbasic): its register writes are heard with the handler's, at their
// times, and logged with the handler's tick.
TEST_F(KelvoCard, AnotherMachinesWritesOnTheSameCardAreHeard) {
  auto audio = std::make_unique<CapturedAudio>();
  const std::vector<int16_t>& x = audio->samples;
  const std::string log_path = ::testing::TempDir() + "/lumcard" + std::to_string(getpid()) + ".log";
  CardOutputs outputs(pc_, CardOutputs::Sinks{nullptr, pc::GeneratorRegisterLog::Open(log_path), std::move(audio)});
  pc::Machine other(std::make_unique<pc::VirtualClock>(clock().NowNs()));
  pc::KelvoCard other_card(other, card_memory_);
  Tick(3);
  // Voice B at period 240 (an octave above middle C), full level, its tone on.
  for (auto [reg, value] : {std::pair{2, 0xF0}, {3, 0x00}, {9, 0x0F}, {7, 0x3D}})
    WriteGeneratorRegister(other.ports(), uint8_t(reg), uint8_t(value));
  Tick(120);
  EXPECT_EQ(pc_.card()->GeneratorRegister(2), 0xF0);  // one card: the handler's bus sees the write
  ASSERT_GT(x.size(), 44100u);
  EXPECT_NEAR(Fundamental(x, 3000), 2e6 / 16 / 240, 2.0);
  std::ifstream log(log_path);
  const std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_EQ(text, "3 R02=F0\n3 R03=00\n3 R09=0F\n3 R07=3D\n");
  std::remove(log_path.c_str());
}

// The handler and the other machine take turns at the one serial
// interface: a byte the other sent keeps transmit empty clear for both.
TEST_F(KelvoCard, TheSerialInterfaceIsBusyForEveryoneOnTheBus) {
  pc::Machine other(std::make_unique<pc::VirtualClock>(clock().NowNs()));
  pc::KelvoCard other_card(other, card_memory_);
  other.ports().Out(0x289, 0xF8);
  EXPECT_EQ(pc_.machine().ports().In(0x288), 0x00);
  clock().SleepUntil(clock().NowNs() + 330'000);
  EXPECT_EQ(pc_.machine().ports().In(0x288), 0x02);
}

// A program whose port accesses came faster than the card's bus takes them
// has its bus time far ahead of the handler's clock (here 30 s): its MIDI
// byte and its register writes are stamped that far ahead. The handler's
// MIDI output and ticks go on all the same, and the recording hears the
// writes when they come, not 30 s on.
TEST_F(KelvoCard, AProgramWhoseBusRanAheadHoldsUpNeitherTheHandlerNorItsRecording) {
  constexpr uint64_t kAhead = 30'000'000'000;
  auto audio = std::make_unique<CapturedAudio>();
  const std::vector<int16_t>& x = audio->samples;
  CardOutputs outputs(pc_, CardOutputs::Sinks{nullptr, nullptr, std::move(audio)});
  pc::Machine ahead(std::make_unique<pc::VirtualClock>(clock().NowNs() + kAhead));
  pc::KelvoCard ahead_card(ahead, card_memory_);
  ahead.ports().Out(0x289, 0xFE);
  for (auto [reg, value] : {std::pair{2, 0xF0}, {3, 0x00}, {9, 0x0F}, {7, 0x3D}})
    WriteGeneratorRegister(ahead.ports(), uint8_t(reg), uint8_t(value));
  Call(0x2003, 100, 60, 2);  // a MIDI note of two beats on channel 4
  Beat(3);
  EXPECT_EQ(TakeMidi(), (std::vector<uint8_t>{0x93, 0x3C, 0x64, 0x83, 0x3C, 0x00}));
  EXPECT_LT(x.size(), size_t(pc::AudioOutput::kSampleRate));  // three beats' worth, not 30 s
  Tick(120);
  ASSERT_GT(x.size(), 44100u);
  EXPECT_NEAR(Fundamental(x, 3000), 2e6 / 16 / 240, 2.0);
}

// A card file another process scribbled over: a busy time and event times
// at the end of time hold nothing up either.
TEST_F(KelvoCard, GarbageTimesOnTheCardHoldUpNothing) {
  auto audio = std::make_unique<CapturedAudio>();
  const std::vector<int16_t>& x = audio->samples;
  CardOutputs outputs(pc_, CardOutputs::Sinks{nullptr, nullptr, std::move(audio)});
  pc::KelvoCardState& card = card_memory_->state();
  card.serial.busy_until_ns = UINT64_MAX;
  for (int i = 0; i < 4; ++i) {
    pc::KelvoCardEvent& e = card.events[card.events_written++ % pc::KelvoCardState::kEventCapacity];
    e = pc::KelvoCardEvent{UINT64_MAX - uint64_t(i), pc::KelvoCardEvent::kRegisterWrite, uint8_t(i == 3 ? 7 : 8), 0x0F,
                           {}};
  }
  Call(0x2000, 100, 60, 1);
  Beat(2);
  EXPECT_EQ(TakeMidi(), (std::vector<uint8_t>{0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00}));
  EXPECT_LT(x.size(), size_t(pc::AudioOutput::kSampleRate));
}

}  // namespace
}  // namespace midi::test
