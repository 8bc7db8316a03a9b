#pragma once
// A real-mode address as segment and offset.
#include <cstdint>

#include "platform/machine/memory.h"

namespace pc {

// seg:off packed as the vector table holds it: offset in the low word.
struct FarPointer {
  uint16_t offset = 0;
  uint16_t segment = 0;
  uint32_t linear() const { return Linear(segment, offset); }
  // As four bytes of the vector table read as one number: offset low.
  uint32_t packed() const { return uint32_t(segment) << 16 | offset; }
  static FarPointer FromPacked(uint32_t v) { return FarPointer{uint16_t(v), uint16_t(v >> 16)}; }
  bool operator==(const FarPointer&) const = default;
};

}  // namespace pc
