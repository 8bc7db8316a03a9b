#pragma once
// The arithmetic of the substring functions, apart from where the bytes
// live: which part of a string of `length` bytes LEFT$(, RIGHT$( and MID$(
// keep, and where INSTR( finds its match. Counts and positions arrive as
// their low eight bits, so 256 acts as 0 and -1 as 255.
#include <cstdint>
#include <cstring>

namespace lum {

struct Slice {
  uint8_t offset;  // first byte kept
  uint8_t length;  // bytes kept
  constexpr bool operator==(const Slice&) const = default;
};

constexpr Slice LeftSlice(uint8_t length, uint8_t count) {
  return {0, count < length ? count : length};
}

constexpr Slice RightSlice(uint8_t length, uint8_t count) {
  if (count == 0) return {0, 0};
  if (count >= length) return {0, length};
  return {uint8_t(length - count), count};
}

// MID$(s$, p): position 0 counts as 1; a start beyond the end keeps nothing.
constexpr Slice MidSlice(uint8_t length, uint8_t position) {
  const uint8_t skip = position == 0 ? 0 : uint8_t(position - 1);
  if (skip >= length) return {0, 0};
  return {skip, uint8_t(length - skip)};
}

// MID$(s$, p, n): the bytes from p on, then cut as LEFT$ cuts.
constexpr Slice MidSlice(uint8_t length, uint8_t position, uint8_t count) {
  const Slice rest = MidSlice(length, position);
  return {rest.offset, LeftSlice(rest.length, count).length};
}

// INSTR(a$, b$, s): the 1-based position of the first match at s or later
// (s = 0 counts as 1), or 0. An empty a$ or b$ never matches.
// Only where the pattern's first byte lies is the rest compared.
inline uint8_t InstrPosition(const uint8_t* text, uint8_t text_length, const uint8_t* pattern,
                             uint8_t pattern_length, uint8_t start) {
  if (text_length == 0 || pattern_length == 0) return 0;
  const unsigned first = start == 0 ? 1 : start;
  if (first + pattern_length - 1 > text_length) return 0;
  const uint8_t* const last = text + (text_length - pattern_length);  // the last place a match fits
  for (const uint8_t* at = text + (first - 1); at <= last; ++at) {
    at = static_cast<const uint8_t*>(std::memchr(at, pattern[0], size_t(last - at) + 1));
    if (at == nullptr) return 0;
    unsigned k = 1;
    while (k < pattern_length && at[k] == pattern[k]) ++k;
    if (k == pattern_length) return uint8_t(at - text + 1);
  }
  return 0;
}

}  // namespace lum
