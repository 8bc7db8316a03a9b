/*
 * Breaks one real-time clock reading into local calendar fields plus its nanoseconds.
 */
#include "platform/host/local_time.h"

namespace pc {

LocalTime LocalTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  LocalTime t;
  localtime_r(&now.tv_sec, &t.fields);
  t.nanoseconds = now.tv_nsec;
  return t;
}

}  // namespace pc
