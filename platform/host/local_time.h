#pragma once
// The host's wall clock in local time, for the DOS and BIOS date and time
// services (the virtual PC's own timing runs on its Clock instead).
#include <ctime>

namespace pc {

struct LocalTime {
  tm fields{};
  long nanoseconds = 0;
};

LocalTime LocalTimeNow();

}  // namespace pc
