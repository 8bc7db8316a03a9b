#pragma once
// A resident handler installed on a virtual clock, with every generator
// register write and MIDI byte recorded by the tick it came in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "resident/resident_pc.h"

namespace midi::test {

struct RegisterWrite {
  uint64_t tick;
  uint8_t reg, value;
  bool operator==(const RegisterWrite&) const = default;
};

inline void PrintTo(const RegisterWrite& w, std::ostream* os) {
  *os << "tick " << w.tick << " R" << int(w.reg) << "=" << std::hex << int(w.value) << std::dec;
}

class ResidentTest : public ::testing::Test {
 protected:
  ResidentTest() : pc_(std::make_unique<pc::VirtualClock>(1'000'000'000), card_memory_) {
    pc_.card()->SetRegisterObserver([this](uint8_t reg, uint8_t value) {
      writes_.push_back({ticks(), reg, value});
    });
    pc_.card()->SetMidiObserver([this](uint8_t byte, uint64_t) {
      midi_.push_back(byte);
      midi_ticks_.push_back(ticks());
    });
    installed_ = pc_.handler().Install([this](std::string_view s) { printed_ += s; });
  }

  uint64_t ticks() { return pc_.handler().tick_handler().ticks(); }
  ResidentState& state() { return pc_.handler().state(); }
  SoundService& service() { return pc_.handler().service(); }
  pc::VirtualClock& clock() { return static_cast<pc::VirtualClock&>(pc_.clock().outside()); }

  // One timer tick, delivered as the hardware would: INT 08h, then INT 1Ch.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock().SleepUntil(pc_.timer().NextTickDue());
      pc_.machine().PollNow();
    }
  }
  // Runs ticks up to and including the next beat pass.
  void Beat(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Tick();
      while (state().tick_divider != 0) Tick();
    }
  }

  // A service call that must not wait.
  void Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    ASSERT_EQ(service().Begin(ServiceCall{ax, bx, cx, dx, {}}), ServiceWait::kNone);
  }
  // A call through INT 80h on the handler's own machine.
  pc::Registers Interrupt(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r;
    r.ax() = ax, r.bx() = bx, r.cx() = cx, r.dx() = dx;
    pc_.machine().Interrupt(0x80, r);
    return r;
  }

  std::vector<RegisterWrite> TakeWrites() { return std::exchange(writes_, {}); }
  std::vector<uint8_t> TakeMidi() {
    midi_ticks_.clear();
    return std::exchange(midi_, {});
  }

  std::shared_ptr<pc::KelvoCardMemory> card_memory_ = pc::KelvoCardMemory::Private();
  ResidentPc pc_;
  bool installed_ = false;
  std::string printed_;
  std::vector<RegisterWrite> writes_;
  std::vector<uint8_t> midi_;
  std::vector<uint64_t> midi_ticks_;
};

}  // namespace midi::test
