/*
 * Derives counts, output level and ticks from the machine clock and the moment a channel's count
 * began; no counter is stepped. Port writes go through Control, which picks access and mode, and
 * Load, which sets the divisor and restarts the count. Channel 0's ticks are numbered from that
 * restart, and ticks_delivered_ records how far delivery has caught up. The poll hook delivers
 * what is due, while the deadline source tells the machine when to wake.
 */
#include "platform/devices/timer.h"

namespace pc {

namespace {
constexpr uint64_t kNsPerSecond = 1'000'000'000;
// Beyond this many overdue ticks (the host stopped the process for a while),
// the rest are dropped instead of replayed in a burst.
constexpr uint64_t kMaxCatchUp = 4096;
}  // namespace

Timer::Timer(Machine& machine) : machine_(machine) {
  const uint64_t now = machine_.clock().NowNs();
  for (auto& c : channels_) c.start_ns = now;
  machine_.ports().Map(
      kFirstPort, 4, [this](uint16_t p) { return Read(p); }, [this](uint16_t p, uint8_t v) { Write(p, v); });
  machine_.AddPollHook([this] { DeliverDueTicks(); });
  machine_.AddDeadlineSource([this] { return Quiet() ? Machine::kNever : NextTickDue(); });
}

uint64_t Timer::TickTime(uint64_t n) const {
  // Exact: tick n falls at n * divisor input clocks after the reload.
  const unsigned __int128 clocks = (unsigned __int128)n * channels_[0].divisor;
  // Rounded up, so that at this time DeliverDueTicks, which rounds down, already counts tick n.
  // With divisor 65536, tick 1 falls at 54925401.15 ns and gives 54925402; at 54925401 only 65535
  // clocks would have passed.
  return channels_[0].start_ns + uint64_t((clocks * kNsPerSecond + kInputHz - 1) / kInputHz);
}

uint64_t Timer::NextTickDue() const { return TickTime(ticks_delivered_ + 1); }

void Timer::DeliverDueTicks() {
  const uint64_t now = machine_.clock().NowNs();
  if (now < NextTickDue()) return;
  const uint64_t elapsed = now - channels_[0].start_ns;
  const unsigned __int128 clocks = (unsigned __int128)elapsed * kInputHz / kNsPerSecond;
  const uint64_t due = uint64_t(clocks / channels_[0].divisor);
  if (Quiet()) {
    // The whole backlog goes over as one number, so the catch-up limit below does not apply.
    quiet_.count(due - ticks_delivered_);
    ticks_delivered_ = due;
    return;
  }
  if (due > ticks_delivered_ + kMaxCatchUp) ticks_delivered_ = due - kMaxCatchUp;
  while (ticks_delivered_ < due) {
    // Counted before the interrupt, so that LastTickDue() names this tick while its handler runs.
    ++ticks_delivered_;
    Registers r;
    machine_.Interrupt(0x08, r);
  }
}

uint8_t Timer::Read(uint16_t port) {
  if (port == kControlPort) return 0xFF;
  Channel& c = channels_[port - kFirstPort];
  const uint16_t value = c.latched ? c.latch : CurrentCount(port - kFirstPort);
  uint8_t byte;
  switch (c.access) {
    case kLow:
      byte = uint8_t(value);
      c.latched = false;
      break;
    case kHigh:
      byte = uint8_t(value >> 8);
      c.latched = false;
      break;
    default:
      byte = c.read_high_next ? uint8_t(value >> 8) : uint8_t(value);
      // The latch is held until the high byte is read, so both halves come from the same count.
      if (c.read_high_next) c.latched = false;
      c.read_high_next = !c.read_high_next;
      break;
  }
  return byte;
}

void Timer::Write(uint16_t port, uint8_t value) {
  if (port == kControlPort) {
    Control(value);
    return;
  }
  const int index = port - kFirstPort;
  Channel& c = channels_[index];
  switch (c.access) {
    case kLow:
      Load(index, value);
      break;
    case kHigh:
      Load(index, uint16_t(value << 8));
      break;
    default:
      if (!c.write_high_next) {
        c.pending_low = value;
        c.write_high_next = true;
      } else {
        c.write_high_next = false;
        Load(index, uint16_t(c.pending_low | (value << 8)));
      }
      break;
  }
}

void Timer::Control(uint8_t value) {
  const int index = value >> 6;
  if (index == 3) return;  // read-back command: not on the original timer
  Channel& c = channels_[index];
  const uint8_t access = (value >> 4) & 3;
  if (access == kLatch) {
    c.latch = CurrentCount(index);
    c.latched = true;
    c.read_high_next = false;
    return;
  }
  c.access = access;
  c.mode = (value >> 1) & 7;
  if (c.mode > 5) c.mode -= 4;  // modes 6 and 7 are aliases of 2 and 3
  c.write_high_next = false;
  c.read_high_next = false;
  c.latched = false;
}

void Timer::Load(int index, uint16_t value) {
  Channel& c = channels_[index];
  if (index == 0) DeliverDueTicks();  // ticks due at the old rate still count
  c.divisor = value == 0 ? 65536 : value;
  c.start_ns = machine_.clock().NowNs();
  // Tick numbers are relative to start_ns, so both restart together.
  if (index == 0) ticks_delivered_ = 0;
  if (index == 2)
    for (auto& l : channel2_listeners_) l();
}

uint16_t Timer::CurrentCount(int index) const {
  const Channel& c = channels_[index];
  const uint64_t elapsed = machine_.clock().NowNs() - c.start_ns;
  const uint64_t clocks = uint64_t((unsigned __int128)elapsed * kInputHz / kNsPerSecond);
  // The counter runs down from the divisor (twice as fast in square-wave mode).
  const uint64_t step = c.mode == 3 ? 2 : 1;
  // Runs from the divisor down to 1, and 65536 reads as 0 in 16 bits. In mode 3 with divisor 1000,
  // 300 clocks give 1000 - 600 = 400.
  return uint16_t(c.divisor - (clocks * step) % c.divisor);
}

void Timer::SetGate2(bool on) {
  // Only a rising gate restarts the count; writing 1 again leaves the phase alone.
  if (on && !gate2_) channels_[2].start_ns = machine_.clock().NowNs();
  gate2_ = on;
}

bool Timer::Output2() const {
  if (!gate2_) return true;
  const Channel& c = channels_[2];
  const uint64_t elapsed = machine_.clock().NowNs() - c.start_ns;
  const uint64_t clocks = uint64_t((unsigned __int128)elapsed * kInputHz / kNsPerSecond);
  // An odd divisor spends its extra clock high: with 5, clocks 0 to 2 are high, 3 and 4 low.
  return clocks % c.divisor < (c.divisor + 1) / 2;
}

}  // namespace pc
