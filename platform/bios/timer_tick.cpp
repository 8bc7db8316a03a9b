/*
 * Keeps the BIOS tick count in emulated memory and advances it by one on each INT 08h. It can also
 * work out a starting count from the host's clock.
 */
#include "platform/bios/timer_tick.h"

#include "platform/bios/bios_data_area.h"
#include "platform/devices/timer.h"
#include "platform/host/local_time.h"

namespace pc {

TimerTick::TimerTick(Machine& machine, uint32_t initial_ticks) : machine_(machine) {
  Memory& m = machine_.memory();
  // The remainder keeps the start below a full day, or the equality test in Tick would miss
  // midnight.
  m.Write32(Linear(bda::kSegment, bda::kTickCount), initial_ticks % bda::kTicksPerDay);
  m.Write8(bda::kSegment, bda::kMidnightFlag, 0);
  machine_.SetVector(0x08, machine_.AddNativeEntry([this](Registers& r) { Tick(r); }));
  machine_.SetVector(0x1C, machine_.AddNativeEntry([](Registers&) {}));
}

void TimerTick::Tick(Registers& r) {
  Memory& m = machine_.memory();
  const uint32_t at = Linear(bda::kSegment, bda::kTickCount);
  uint32_t count = m.Read32(at) + 1;
  // Equality, as the BIOS tests it: a count set past midnight runs on.
  if (count == bda::kTicksPerDay) {
    count = 0;
    m.Write8(bda::kSegment, bda::kMidnightFlag, 1);
  }
  m.Write32(at, count);
  // The count is stored first, so a program's 1Ch handler already sees the new tick.
  machine_.Interrupt(0x1C, r);
}

uint32_t TimerTick::TicksSinceLocalMidnight() {
  const LocalTime now = LocalTimeNow();
  const tm& local = now.fields;
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.nanoseconds / 1e9;
  // The input clock divided by 65536 is the tick rate, about 18.2 a second.
  return uint32_t(seconds * Timer::kInputHz / 65536.0) % bda::kTicksPerDay;
}

}  // namespace pc
