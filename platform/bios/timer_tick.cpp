/*
 * Installs the handlers for INT 08h and INT 1Ch and keeps the BIOS tick count in the data area. A
 * tick reaches Count either one at a time through Tick or in bulk through the QuietTicks pair, so
 * both paths share the midnight rule.
 */
#include "platform/bios/timer_tick.h"

#include "platform/bios/bios_data_area.h"
#include "platform/devices/timer.h"
#include "platform/host/local_time.h"

namespace pc {

TimerTick::TimerTick(Machine& machine, uint32_t initial_ticks) : machine_(machine) {
  Memory& m = machine_.memory();
  m.Write32(Linear(bda::kSegment, bda::kTickCount), initial_ticks % bda::kTicksPerDay);
  m.Write8(bda::kSegment, bda::kMidnightFlag, 0);
  const FarPointer tick = machine_.AddNativeEntry([this](Registers& r) { Tick(r); });
  machine_.SetVector(0x08, tick);
  // INT 08h is quiet only while the current 1Ch handler is; the vector is looked up at each query,
  // so a program's hook counts at once.
  machine_.MarkQuiet(tick, [this] { return machine_.IsQuiet(machine_.Vector(0x1C)); });
  const FarPointer user_tick = machine_.AddNativeEntry([](Registers&) {});
  machine_.SetVector(0x1C, user_tick);
  machine_.MarkQuiet(user_tick, [] { return true; });
}

void TimerTick::Tick(Registers& r) {
  // The count is advanced first, so a 1Ch handler sees the new value.
  Count(1);
  machine_.Interrupt(0x1C, r);
}

void TimerTick::Count(uint64_t ticks) {
  Memory& m = machine_.memory();
  const uint32_t at = Linear(bda::kSegment, bda::kTickCount);
  const uint32_t count = m.Read32(at);
  // Midnight is when the count reaches the ticks of a day exactly, as the
  // BIOS tests it: a count set past midnight runs on.
  if (count < bda::kTicksPerDay && count + ticks >= bda::kTicksPerDay) {
    // The remainder carries over: one tick short of a day plus 3 ticks leaves 2.
    m.Write32(at, uint32_t((count + ticks) % bda::kTicksPerDay));
    m.Write8(bda::kSegment, bda::kMidnightFlag, 1);
  } else {
    m.Write32(at, uint32_t(count + ticks));
  }
}

Timer::QuietTicks TimerTick::QuietTicks() {
  return {[this] { return machine_.IsQuiet(machine_.Vector(0x08)); }, [this](uint64_t ticks) { Count(ticks); }};
}

uint32_t TimerTick::TicksSinceLocalMidnight() {
  const LocalTime now = LocalTimeNow();
  const tm& local = now.fields;
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.nanoseconds / 1e9;
  // The timer's input clock divided by 65536 is the tick rate.
  return uint32_t(seconds * Timer::kInputHz / 65536.0) % bda::kTicksPerDay;
}

}  // namespace pc
