#pragma once
// Timer divisors by rate index: about 2 x index ticks a second, so that with
// one MIDI clock a beat the index is the tempo in quarter notes a minute.
#include <array>
#include <cstdint>

namespace midi {

extern const std::array<uint16_t, 256> kTimerRateTable;

constexpr uint8_t kInstallRateIndex = 50;

}  // namespace midi
