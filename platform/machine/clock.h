#pragma once
// Where the virtual PC's time comes from. Hardware events are due by this
// clock: the host's monotonic clock in a real run, a clock that only moves
// when told to in tests (so a test can step the timer tick by tick).
#include <cstdint>

namespace pc {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t NowNs() const = 0;
  // Lets time pass until deadline_ns. The host clock sleeps; the virtual
  // clock jumps there at once.
  virtual void SleepUntil(uint64_t deadline_ns) = 0;
  virtual bool IsVirtual() const = 0;
};

class HostClock final : public Clock {
 public:
  uint64_t NowNs() const override;
  void SleepUntil(uint64_t deadline_ns) override;
  bool IsVirtual() const override { return false; }
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(uint64_t start_ns = 0) : now_(start_ns) {}
  uint64_t NowNs() const override { return now_; }
  void SleepUntil(uint64_t deadline_ns) override {
    if (deadline_ns > now_) now_ = deadline_ns;
  }
  bool IsVirtual() const override { return true; }
  void Advance(uint64_t ns) { now_ += ns; }

 private:
  uint64_t now_;
};

}  // namespace pc
