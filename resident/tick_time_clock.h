#pragma once
// The resident machine's clock: the host's (or a test's), except while a
// timer tick is being handled, when it reads the time that tick fell due.
// A host that runs the handler late (a loaded machine) then hands it its
// overdue ticks one after another; read by the host's clock they would all
// come within microseconds, each inside the card's bus time of the one
// before, and be dropped as if the handler were still at work, stretching
// every note. At their own times each sees the card as it would have.
#include <cstdint>
#include <memory>

#include "platform/machine/clock.h"

namespace midi {

class TickTimeClock final : public pc::Clock {
 public:
  explicit TickTimeClock(std::unique_ptr<pc::Clock> outside) : outside_(std::move(outside)) {}

  uint64_t NowNs() const override { return in_tick_ ? tick_due_ns_ : outside_->NowNs(); }
  void SleepUntil(uint64_t deadline_ns) override { outside_->SleepUntil(deadline_ns); }
  bool IsVirtual() const override { return outside_->IsVirtual(); }

  // The clock the ticks are due by.
  pc::Clock& outside() { return *outside_; }

  // Reads due_ns until EndTick.
  void BeginTick(uint64_t due_ns) {
    tick_due_ns_ = due_ns;
    in_tick_ = true;
  }
  void EndTick() { in_tick_ = false; }

 private:
  std::unique_ptr<pc::Clock> outside_;
  uint64_t tick_due_ns_ = 0;
  bool in_tick_ = false;
};

}  // namespace midi
