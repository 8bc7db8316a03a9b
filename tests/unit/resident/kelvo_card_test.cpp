// The emulated Kelvo card as the resident handler drives it: the parallel
// interface's bus protocol, the serial interface's timing, and the sound that
// comes out.
#include <cmath>
#include <numbers>

#include "platform/host/audio_output.h"
#include "resident/generator_bus.h"
#include "resident_fixture.h"

namespace midi::test {
namespace {

class KelvoCard : public ResidentTest {};

TEST_F(KelvoCard, RegisterWriteProtocolLatchesThenWrites) {
  WriteGeneratorRegister(pc_.machine().ports(), 9, 0x0C);
  EXPECT_EQ(TakeWrites(), (std::vector<RegisterWrite>{{0, 9, 0x0C}}));
  EXPECT_EQ(pc_.card()->generator().ReadRegister(9), 0x0C);
  EXPECT_EQ(pc_.machine().ports().In(0x286) & 0xC0, 0);  // the bus is left idle
}

TEST_F(KelvoCard, OtherBitsOfPortCSurviveTheStrobes) {
  pc::PortBus& ports = pc_.machine().ports();
  ports.Out(0x286, 0x05);
  WriteGeneratorRegister(ports, 2, 0x77);
  EXPECT_EQ(ports.In(0x286), 0x05);
  EXPECT_EQ(pc_.card()->generator().ReadRegister(2), 0x77);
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
  EXPECT_EQ(pc_.card()->serial().FrameTimeNs(), 320'000u);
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

TEST_F(KelvoCard, MiddleCSoundsNear260Hz) {
  CapturedAudio audio;
  pc::AudioPump pump(
      audio, [this](std::span<int16_t> out) { pc_.card()->generator().Render(out, pc::AudioOutput::kSampleRate); },
      clock().NowNs());
  pc_.handler().SetBeforeTick([&] { pump.AdvanceTo(clock().NowNs()); });
  Call(0x0001, 0xFFF1, 53, 20);  // SOUND 1,-15,53,20
  Beat(30);
  const auto& x = audio.samples;
  ASSERT_GT(x.size(), 44100u);
  // A second from the note's start: the strongest line is the fundamental.
  const size_t from = 3000, to = from + 22050;
  double best_hz = 0, best = 0;
  for (double hz = 100; hz <= 600; hz += 0.5) {
    const double p = Power(x, from, to, hz);
    if (p > best) best = p, best_hz = hz;
  }
  EXPECT_NEAR(best_hz, 2e6 / 16 / 480, 2.0);
  // And after the note's twenty beats, silence.
  EXPECT_LT(Power(x, x.size() - 4410, x.size(), best_hz), best * 1e-6);
}

}  // namespace
}  // namespace midi::test
