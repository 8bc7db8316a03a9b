#include "resident/timer_rate_table.h"

namespace midi {
namespace {

// Rates below index 10 would need divisors past 16 bits; they get 0, which the
// timer counts as 65536: the slowest rate it has, the PC's own 18.2 a second.
constexpr uint16_t DivisorFor(int index) {
  if (index < 10) return 0;
  if (index == 125) return 4759;
  if (index == 250) return 2379;
  return uint16_t(595000 / index);
}

constexpr std::array<uint16_t, 256> BuildTable() {
  std::array<uint16_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = DivisorFor(i);
  return table;
}

}  // namespace

const std::array<uint16_t, 256> kTimerRateTable = BuildTable();

}  // namespace midi
