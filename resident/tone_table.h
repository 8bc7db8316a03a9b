#pragma once
// Generator tone periods by pitch: 48 pitch steps to the octave, pitch 53
// (period 480 at 2 MHz / 16) being middle C.
#include <array>
#include <cstdint>

namespace midi {

extern const std::array<uint16_t, 256> kToneTable;

}  // namespace midi
