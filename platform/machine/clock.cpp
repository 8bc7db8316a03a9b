/*
 * Both methods count nanoseconds from the steady clock's epoch, so a deadline computed from NowNs
 * suits SleepUntil; one already past does not wait.
 */
#include "platform/machine/clock.h"

#include <chrono>
#include <thread>

namespace pc {

uint64_t HostClock::NowNs() const {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

void HostClock::SleepUntil(uint64_t deadline_ns) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline_ns)));
}

}  // namespace pc
