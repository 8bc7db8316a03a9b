// Ticks the host hands the handler late, several at once, as a loaded
// machine does: the card must hear what it would have heard on time, tick
// for tick and byte time for byte time, dropped ticks included.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "resident/resident_pc.h"

namespace midi::test {
namespace {

// A handler on a virtual clock and everything its card was told, by tick.
class RecordedHandler {
 public:
  RecordedHandler() : pc_(std::make_unique<pc::VirtualClock>(1'000'000'000)) {
    pc_.card()->SetRegisterObserver([this](uint8_t reg, uint8_t value) { Log("R%02X=%02X", reg, value); });
    pc_.card()->SetMidiObserver([this](uint8_t byte, uint64_t time_ns) {
      Log("MIDI %02X at %llu ns", byte, static_cast<unsigned long long>(time_ns));
    });
    EXPECT_TRUE(pc_.handler().Install([](std::string_view) {}));
  }

  SoundService& service() { return pc_.handler().service(); }
  const std::vector<std::string>& log() const { return log_; }
  uint8_t tick_divider() { return pc_.handler().state().tick_divider; }
  uint64_t ticks() { return pc_.handler().tick_handler().ticks(); }

  // The next tick, delivered the moment it falls due.
  void TickOnTime() {
    clock().SleepUntil(pc_.timer().NextTickDue());
    pc_.machine().PollNow();
  }
  // `count` ticks fall due before the host runs the handler, which then
  // takes them in one go.
  void LateTicks(int count) {
    const uint64_t period = pc_.timer().divisor(0) * 1'000'000'000ull / pc::Timer::kInputHz;
    clock().SleepUntil(pc_.timer().NextTickDue() + (count - 1) * period + period / 2);
    pc_.machine().PollNow();
  }

 private:
  pc::VirtualClock& clock() { return static_cast<pc::VirtualClock&>(pc_.clock().outside()); }

  template <class... Args>
  void Log(const char* format, Args... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    log_.push_back(std::to_string(ticks()) + " " + text);
  }

  ResidentPc pc_;
  std::vector<std::string> log_;
};

void Call(SoundService& service, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx,
          std::span<uint8_t> bytes = {}) {
  ASSERT_EQ(service.Begin(ServiceCall{ax, bx, cx, dx, bytes}), ServiceWait::kNone);
}

struct Scenario {
  const char* name;
  std::function<void(SoundService&)> calls;
  int ticks;
};

const Scenario kScenarios[] = {
    {"a MIDI note beside a plain note and an envelope working every tick",
     [](SoundService& s) {
       std::array<uint8_t, 13> envelope = {1, 0, 0, 0, 0, 0, 0, 20, 0, 0, uint8_t(-10), 120, 0};
       Call(s, 0x6001, 0, 0, 0, envelope);
       Call(s, 0x0001, 0xF1, 53, 20);
       Call(s, 0x0002, 1, 64, 2);
       Call(s, 0x2001, 100, 60, 10);
     },
     130},
    {"a full pattern column at the fastest rate, each beat outlasting the ticks after it",
     [](SoundService& s) {
       std::array<uint8_t, 256> pattern;
       pattern.fill(0xFF);
       Call(s, 0x40FF, 0, 0, 0);
       Call(s, 0x5000, 0, 0, 0, pattern);
       Call(s, 0x5001, 0, 0, 0);
     },
     200},
};

TEST(LateTicks, BurstsOfOverdueTicksPlayAsTheTicksOnTime) {
  for (const Scenario& scenario : kScenarios) {
    RecordedHandler on_time;
    scenario.calls(on_time.service());
    for (int i = 0; i < scenario.ticks; ++i) on_time.TickOnTime();
    for (int burst : {2, 3, 7, 40}) {
      SCOPED_TRACE(std::string(scenario.name) + ", " + std::to_string(burst) + " ticks at a time");
      RecordedHandler late;
      scenario.calls(late.service());
      for (int done = 0; done < scenario.ticks; done += burst) late.LateTicks(std::min(burst, scenario.ticks - done));
      EXPECT_EQ(late.ticks(), on_time.ticks());
      EXPECT_EQ(late.tick_divider(), on_time.tick_divider());
      EXPECT_EQ(late.log(), on_time.log());
    }
  }
}

}  // namespace
}  // namespace midi::test
