#include "platform/devices/timer.h"

#include <gtest/gtest.h>

#include "platform/bios/bios_data_area.h"
#include "platform/bios/timer_tick.h"
#include "platform/devices/speaker_gate.h"

namespace pc {
namespace {

struct TimerRig {
  // Owned by machine, which gets it as a unique_ptr; this pointer only lets the tests move time.
  // It is declared first because machine's initialiser uses it.
  VirtualClock* clock;
  Machine machine;
  Timer timer;
  TimerTick tick;
  int user_ticks = 0;

  // A rig with a user tick handler of its own, which counts its calls; else
  // the BIOS's quiet default, with the timer told of quiet ticks.
  explicit TimerRig(uint32_t initial_ticks = 0, bool own_user_tick = true)
      : clock(new VirtualClock), machine(std::unique_ptr<Clock>(clock)), timer(machine), tick(machine, initial_ticks) {
    timer.SetQuietTicks(tick.QuietTicks());
    if (own_user_tick) machine.SetVector(0x1C, machine.AddNativeEntry([this](Registers&) { ++user_ticks; }));
  }
  uint32_t count() { return machine.memory().Read32(Linear(bda::kSegment, bda::kTickCount)); }
  void Run(uint64_t ns) {
    clock->Advance(ns);
    machine.PollNow();
  }
};

TEST(Timer, DefaultRateIsAboutEighteenPointTwoTicksASecond) {
  TimerRig rig;
  EXPECT_EQ(rig.timer.divisor(0), 65536u);
  rig.Run(10'000'000'000);  // 10 s: 182.06 ticks
  EXPECT_EQ(rig.count(), 182u);
  EXPECT_EQ(rig.user_ticks, 182);  // INT 1Ch chained from every tick
}

TEST(Timer, ProgrammedDivisorSetsTheTickRate) {
  TimerRig rig;
  // Channel 0, lo/hi, mode 3, divisor 11932 = 100 Hz (what the resident handler sets).
  rig.machine.ports().Out(0x43, 0x36);
  rig.machine.ports().Out(0x40, 11932 & 0xFF);
  rig.machine.ports().Out(0x40, 11932 >> 8);
  EXPECT_EQ(rig.timer.divisor(0), 11932u);
  // 99.998 Hz: tick 100 falls 100 * 11932 / 1193182 s = 1.0000151 s after the load.
  rig.Run(1'000'015'000);
  // Tick 100 is due at about 1,000,015,086 ns, so the clock stands 86 ns short of it; the next 200
  // ns carry it past.
  EXPECT_EQ(rig.count(), 99u);
  rig.Run(200);
  EXPECT_EQ(rig.count(), 100u);
}

TEST(Timer, TickCountRollsOverAtMidnightAndSetsTheFlag) {
  TimerRig rig(bda::kTicksPerDay - 2);
  // A tick lasts about 54,925,401 ns, so this lands just after the third. The count goes from
  // kTicksPerDay - 2 to kTicksPerDay - 1, then 0, which sets the flag, then 1.
  rig.Run(3 * 54'925'494);  // three ticks
  EXPECT_EQ(rig.count(), 1u);
  EXPECT_EQ(rig.machine.memory().Read8(bda::kSegment, bda::kMidnightFlag), 1);
}

// While the tick handlers only count, an idle machine is not woken for each
// tick: the ticks of an hour are counted in one go when it next polls, none
// lost, midnight included.
TEST(Timer, QuietTicksAskForNoWakeUpAndAreCountedInOneGo) {
  TimerRig rig(bda::kTicksPerDay - 65000, false);
  EXPECT_EQ(rig.machine.NextDeadline(), Machine::kNever);
  rig.Run(3600'000'000'000);  // an hour: 65543.4 ticks
  EXPECT_EQ(rig.count(), 543u);
  EXPECT_EQ(rig.machine.memory().Read8(bda::kSegment, bda::kMidnightFlag), 1);
  // A handler that is not quiet (a program's own) brings the ticks back one
  // by one, on time.
  int seen = 0;
  rig.machine.SetVector(0x1C, rig.machine.AddNativeEntry([&](Registers&) { ++seen; }));
  EXPECT_EQ(rig.machine.NextDeadline(), rig.timer.NextTickDue());
  rig.Run(1'000'000'000);
  EXPECT_EQ(seen, int(rig.count()) - 543);
  // Marked quiet while it says so, it is left out again.
  bool quiet = false;
  rig.machine.MarkQuiet(rig.machine.Vector(0x1C), [&] { return quiet; });
  EXPECT_NE(rig.machine.NextDeadline(), Machine::kNever);
  quiet = true;
  EXPECT_EQ(rig.machine.NextDeadline(), Machine::kNever);
}

TEST(Timer, ChannelTwoAndTheGateAreKeptForTheSpeaker) {
  TimerRig rig;
  SpeakerGate gate(rig.machine, rig.timer);
  int changes = 0;
  gate.AddListener([&](const SpeakerGate&) { ++changes; });
  rig.machine.ports().Out(0x43, 0xB6);  // channel 2, lo/hi, mode 3
  rig.machine.ports().Out(0x42, 0xA9);
  rig.machine.ports().Out(0x42, 0x04);  // 1193182 / 1193 = about 1000 Hz
  EXPECT_EQ(rig.timer.divisor(2), 0x04A9u);
  EXPECT_EQ(rig.timer.mode(2), 3);
  EXPECT_FALSE(gate.sounding());
  // Bit 0 gates channel 2 and bit 1 lets its output through to the speaker; the OR keeps the
  // port's other bits.
  rig.machine.ports().Out(0x61, rig.machine.ports().In(0x61) | 3);
  EXPECT_TRUE(gate.sounding());
  EXPECT_NEAR(gate.frequency_hz(), 1000.15, 0.01);
  EXPECT_EQ(rig.machine.ports().In(0x61) & 3, 3);
  EXPECT_EQ(changes, 2);  // the divisor, then the gate
}

TEST(Timer, LatchedCountReadsLowThenHigh) {
  TimerRig rig;
  rig.machine.ports().Out(0x43, 0x34);  // channel 0, lo/hi, mode 2
  rig.machine.ports().Out(0x40, 0x00);
  rig.machine.ports().Out(0x40, 0x10);  // divisor 4096
  rig.clock->Advance(838'000);         // 999.9 input clocks
  rig.machine.ports().Out(0x43, 0x00);  // latch channel 0
  // Two statements, because the operands of | have no fixed evaluation order and the low byte must
  // be read first: 3097 is 0x0C19, so 0x19, then 0x0C.
  const int low = rig.machine.ports().In(0x40);
  const int high = rig.machine.ports().In(0x40);
  EXPECT_EQ(high << 8 | low, 4096 - 999);
}

}  // namespace
}  // namespace pc
