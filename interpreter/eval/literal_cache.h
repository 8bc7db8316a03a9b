#pragma once
// Number literals in program text are read once per execution by the
// reader; a loop reads the same few literals millions of times. This cache
// remembers, per text position, the value the reader gave together with every
// byte the reader looked at (the literal and the one byte that stopped it).
// The reader is a pure function of exactly those bytes, so an entry is used
// only when all of them are still the same: a program that rewrites its own
// text with ?, !, $, POKE, LOAD or line entry never sees a stale value, and
// nothing has to be told about writes.
#include <cstdint>
#include <cstring>

#include "interpreter/eval/numeric_value.h"

namespace lum {

class LiteralCache {
 public:
  // Longest literal kept (the stop byte comes on top).
  static constexpr uint8_t kLongestLiteral = 15;

  struct Hit {
    bool found;
    uint8_t length;
    NumericValue value;
  };

  // `text` is the Workspace byte at `position`, with at least the entry's
  // length + 1 bytes readable (guaranteed: a stored entry ends below 0x10000).
  Hit Find(uint16_t position, const uint8_t* text) const {
    const Entry& e = entries_[Slot(position)];
    if (e.length == 0 || e.position != position) return {false, 0, {}};
    // Literals are a few bytes long: a plain loop beats a call of memcmp.
    for (unsigned i = 0; i <= e.length; ++i) {
      if (e.text[i] != text[i]) return {false, 0, {}};
    }
    return {true, e.length, e.value};
  }

  // Remembers a literal of `length` bytes read at `position`; longer ones and
  // ones whose stop byte would lie past the segment are not kept.
  // `generation`: the text generation that held then (for the generation check).
  void Store(uint16_t position, const uint8_t* text, uint32_t length, NumericValue value, uint32_t generation) {
    if (length == 0 || length > kLongestLiteral || position + length > 0xFFFFu) return;
    Entry& e = entries_[Slot(position)];
    e.position = position;
    e.length = uint8_t(length);
    std::memcpy(e.text, text, length + 1u);
    e.value = value;
    e.generation = generation;
  }

  // The bytes kept for `position`, for the generation check.
  struct Kept {
    bool found;
    uint32_t generation;
    const uint8_t* text;
    unsigned length;  // the stop byte included
  };
  Kept KeptAt(uint16_t position) const {
    const Entry& e = entries_[Slot(position)];
    if (e.length == 0 || e.position != position) return {false, 0, nullptr, 0};
    return {true, e.generation, e.text, e.length + 1u};
  }

 private:
  static constexpr unsigned kSlots = 256;
  struct Entry {
    uint16_t position = 0;
    uint8_t length = 0;  // 0 = empty
    uint8_t text[kLongestLiteral + 1] = {};
    NumericValue value;
    uint32_t generation = 0;
  };
  static unsigned Slot(uint16_t position) { return (position ^ (position >> 8)) & (kSlots - 1); }

  Entry entries_[kSlots];
};

}  // namespace lum
