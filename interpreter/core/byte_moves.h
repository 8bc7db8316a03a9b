#pragma once
// Moving bytes inside the Workspace as the original's byte loops did: one
// byte at a time, lowest address first, every address wrapping at 0xFFFF as
// inside a segment. Strings, stacked strings and program lines move this way
// millions of times, so the common case (no wrap, no overlap that a forward
// loop would smear) is a single memmove, which gives the same bytes.
#include <cstdint>
#include <cstring>

#include "interpreter/core/workspace.h"

namespace lum {

// Workspace bytes from..from+n-1 to to..to+n-1, as a forward byte loop.
inline void CopyBytesForward(const Workspace& ws, uint16_t to, uint16_t from, uint32_t n) {
  uint8_t* base = ws.base();
  const bool wraps = uint32_t(to) + n > 0x10000 || uint32_t(from) + n > 0x10000;
  // A forward loop differs from memmove only when the destination starts
  // inside the source, after its start: it then repeats the first bytes.
  const bool smears = to > from && uint32_t(to) < uint32_t(from) + n;
  if (!wraps && !smears) {
    std::memmove(base + to, base + from, n);
    return;
  }
  for (uint32_t i = 0; i < n; ++i) base[uint16_t(to + i)] = base[uint16_t(from + i)];
}

// Workspace bytes from..from+n-1 (wrapping) into host memory.
inline void ReadBytes(const Workspace& ws, uint8_t* to, uint16_t from, uint32_t n) {
  const uint8_t* base = ws.base();
  if (uint32_t(from) + n <= 0x10000) {
    std::memcpy(to, base + from, n);
    return;
  }
  for (uint32_t i = 0; i < n; ++i) to[i] = base[uint16_t(from + i)];
}

}  // namespace lum
