#pragma once
// The programmable interval timer on ports 40h-43h. Channel 0 drives the
// system tick (INT 08h) at 1193182 Hz / divisor; channel 2 feeds the speaker.
// Channels 1 and 2 are kept as programmed state only: nothing here makes a
// sound, the speaker's listeners read it.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/machine/machine.h"

namespace pc {

class Timer {
 public:
  static constexpr uint32_t kInputHz = 1193182;
  static constexpr uint16_t kFirstPort = 0x40;
  static constexpr uint16_t kControlPort = 0x43;

  explicit Timer(Machine& machine);

  // 1..65536 (a programmed 0 counts as 65536).
  uint32_t divisor(int channel) const { return channels_[channel].divisor; }
  uint8_t mode(int channel) const { return channels_[channel].mode; }
  double tick_rate_hz() const { return double(kInputHz) / divisor(0); }

  // Gate input of channel 2 (port 61h bit 0) and its square-wave output.
  void SetGate2(bool on);
  bool gate2() const { return gate2_; }
  bool Output2() const;

  // Told whenever channel 2's divisor or mode is (re)programmed.
  using Listener = std::function<void()>;
  void AddChannel2Listener(Listener l) { channel2_listeners_.push_back(std::move(l)); }

  // The system tick's handlers, when they only count ticks: while `quiet`
  // holds, the timer asks for no wake-up of its own (an idle machine sleeps
  // until something else happens), and the ticks that fell due meanwhile go
  // to `count` as one number instead of one INT 08h each.
  struct QuietTicks {
    std::function<bool()> quiet;
    std::function<void(uint64_t ticks)> count;
  };
  void SetQuietTicks(QuietTicks quiet) { quiet_ = std::move(quiet); }

  // Clock time when the next tick is due.
  uint64_t NextTickDue() const;
  // Clock time when the tick being delivered fell due (between deliveries,
  // the last one delivered): behind the clock when the host runs it late.
  uint64_t LastTickDue() const { return TickTime(ticks_delivered_); }
  // Delivers every tick that is due (one INT 08h each).
  void DeliverDueTicks();

 private:
  enum Access : uint8_t { kLatch = 0, kLow = 1, kHigh = 2, kLowHigh = 3 };
  struct Channel {
    uint32_t divisor = 65536;
    uint8_t mode = 3;
    uint8_t access = kLowHigh;
    bool write_high_next = false;  // lo/hi access: which byte comes next
    bool read_high_next = false;
    uint8_t pending_low = 0;
    bool latched = false;
    uint16_t latch = 0;
    uint64_t start_ns = 0;  // when the current count began
  };

  uint8_t Read(uint16_t port);
  void Write(uint16_t port, uint8_t value);
  void Control(uint8_t value);
  void Load(int index, uint16_t value);
  uint16_t CurrentCount(int index) const;
  uint64_t TickTime(uint64_t n) const;  // clock time of tick n since the reload
  bool Quiet() const { return quiet_.quiet && quiet_.quiet(); }

  Machine& machine_;
  std::array<Channel, 3> channels_{};
  bool gate2_ = false;
  uint64_t ticks_delivered_ = 0;  // since channel 0 was last loaded
  std::vector<Listener> channel2_listeners_;
  QuietTicks quiet_;
};

}  // namespace pc
