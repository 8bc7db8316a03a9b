#pragma once
// The walks along a chain of VariableRecords (and of the PROC and FN
// catalogue, which share the record form), on the Workspace bytes in place.
// The whole walk compares each stored name tail with the text as a byte loop
// would; the short walk settles the common short names ("A", "A$", "A(",
// "F%(") in a few compares, and says when only the whole walk can.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/exec/variables.h"

namespace lum::chain_walk {

inline constexpr uint16_t kLinkSize = 2;
// A record takes at least a link, a zero and four value bytes: a longer walk
// than this can only be a chain that a program has poked into a loop.
inline constexpr uint32_t kMaxChainWalk = 0x10000 / 7;

constexpr std::array<uint16_t, 256> MakeChainHeads() {
  std::array<uint16_t, 256> heads{};
  for (int c = 'A'; c <= 'Z'; ++c) heads[c] = uint16_t(0x046C + 2 * (c - 'A'));
  heads['_'] = 0x04A0;
  heads['`'] = 0x04A2;
  for (int c = 'a'; c <= 'z'; ++c) heads[c] = uint16_t(0x04A4 + 2 * (c - 'a'));
  return heads;
}
// The ChainHead word for each first byte of a name (0: none starts there).
inline constexpr std::array<uint16_t, 256> kChainHeads = MakeChainHeads();

constexpr bool EndsNameChar(uint8_t c) { return c == '$' || c == '%'; }
constexpr std::array<bool, 256> MakeContinuesName() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = IsNameChar(uint8_t(c)) || EndsNameChar(uint8_t(c)) || c == '(';
  return table;
}
inline constexpr std::array<bool, 256> kContinuesName = MakeContinuesName();
constexpr bool ContinuesName(uint8_t c) { return kContinuesName[c]; }

constexpr uint8_t TypeOfSuffix(uint8_t last) {
  return last == '$' ? type::kString : last == '%' ? type::kInteger : type::kReal;
}

// 0x80 in each byte place of x that is not zero, 0 in the others (exact,
// byte by byte: no carry crosses from one byte into the next).
inline constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
inline constexpr uint64_t kHigh = 0x8080808080808080;
constexpr uint64_t NonZeroBytes(uint64_t x) { return (((x & kLow7) + kLow7) | x) & kHigh; }

// Advances s (in a stored tail) and q (in the text) together up to the
// first byte where the tail has its zero or the two differ, at most 0xFFFF
// bytes (a poked record need not have a zero), every address wrapping as in
// a segment. Eight bytes are compared at a time where neither side is near
// the segment's end: where the first stop lies in them is found from one
// word of flags.
[[gnu::always_inline]] inline void CompareTail(const uint8_t* base, uint16_t& s, uint16_t& q) {
  uint32_t n = 0xFFFF;
  while (n >= 8 && s <= 0xFFF8 && q <= 0xFFF8) {
    uint64_t stored, text;
    std::memcpy(&stored, base + s, 8);
    std::memcpy(&text, base + q, 8);
    const uint64_t stops = (~NonZeroBytes(stored) & kHigh) | NonZeroBytes(stored ^ text);
    if (stops != 0) {
      // The byte at the lowest address is the word's first in the host's order.
      const unsigned k = unsigned(std::endian::native == std::endian::little ? std::countr_zero(stops)
                                                                              : std::countl_zero(stops)) / 8;
      s = uint16_t(s + k);
      q = uint16_t(q + k);
      return;
    }
    s = uint16_t(s + 8);
    q = uint16_t(q + 8);
    n -= 8;
  }
  for (; base[s] != 0 && base[s] == base[q] && n != 0; --n) {
    s = uint16_t(s + 1);
    q = uint16_t(q + 1);
  }
}

// Fills `m` in place: a small struct returned by value is assembled byte by
// byte and read back whole, which stalls the hot lookup path.
[[gnu::always_inline]] inline void WalkChain(const Interpreter& in, uint16_t head, uint16_t tail, ChainMatch& m) {
  const Workspace& ws = in.ws;
  const uint8_t* base = ws.base();
  uint16_t link = head;
  uint16_t record = ws.Word(head);
  for (uint32_t walked = 0; record != 0 && walked < kMaxChainWalk; ++walked) {
    const uint16_t stored_tail = uint16_t(record + kLinkSize);
    uint16_t s = stored_tail;
    uint16_t q = tail;
    CompareTail(base, s, q);
    if (base[s] == 0) {
      const uint8_t last = s != stored_tail ? base[uint16_t(s - 1)] : 0;
      const uint16_t value = uint16_t(s + 1);
      if (last == '(') {
        const uint8_t before = uint16_t(s - 1) != stored_tail ? base[uint16_t(s - 2)] : 0;
        m = {true, value, link, uint16_t(q - 1), TypeOfSuffix(before), true};
        return;
      }
      const uint8_t next = base[q];
      if (!ContinuesName(next) || (next != '(' && EndsNameChar(last))) {
        m = {true, value, link, q, TypeOfSuffix(last), false};
        return;
      }
    }
    link = record;
    record = ws.Word(record);
  }
  m = {false, 0, link, 0, 0, false};
}


// A short name's record by a short walk. A short name is a letter and a
// short tail: nothing ("A"), a suffix ("A$", "a%"), a bracket ("A(") or a
// suffix and a bracket ("F%("). The whole walk stops at the first record
// whose stored tail is that tail alone, and passes over every record whose
// stored tail differs from it within its length or is a part of it (a lone
// letter's tail before a suffix or a bracket, a suffix before a bracket:
// none of them ends the name there). Only a poked tail that goes on as the
// text goes on needs the whole walk.
enum class ShortWalk : uint8_t { Found, Missing, WholeWalk };
struct ShortName {
  uint16_t value;
  uint16_t end;   // after the name; at the "(" of an array
  uint16_t link;  // the link word that holds the record's address
  uint8_t type;
  bool array;
};

// The walk for a tail of kLength bytes after the letter at p (the bracket of
// an array included): a stored tail of those bytes and a zero is the name;
// one of those bytes and the byte after them in the text goes on as the
// text does, and only the whole walk can say where it ends.
template <unsigned kLength>
[[gnu::always_inline]] inline ShortWalk WalkShortTail(const Workspace& ws, uint16_t head, uint16_t p, uint8_t t,
                                                      bool array, ShortName& found) {
  const uint8_t* base = ws.base();
  uint8_t text[kLength + 1];
  for (unsigned i = 0; i <= kLength; ++i) text[i] = base[uint16_t(p + 1 + i)];
  uint16_t link = head;
  uint16_t record;
  std::memcpy(&record, base + head, 2);  // a head never wraps; low byte first, as the host keeps it
  for (uint32_t walked = 0; record != 0 && walked < kMaxChainWalk; ++walked) {
    const uint16_t stored = uint16_t(record + kLinkSize);
    unsigned i = 0;
    while (i < kLength && base[uint16_t(stored + i)] == text[i]) ++i;
    if (i == kLength) {
      const uint8_t after = base[uint16_t(stored + kLength)];
      if (after == 0) {
        const uint16_t end = uint16_t(p + 1 + kLength);
        found = {uint16_t(stored + kLength + 1), array ? uint16_t(end - 1) : end, link, t, array};
        return ShortWalk::Found;
      }
      if (after == text[kLength]) return ShortWalk::WholeWalk;
    }
    link = record;
    record = ws.Word(record);
  }
  return record == 0 ? ShortWalk::Missing : ShortWalk::WholeWalk;
}

[[gnu::always_inline]] inline ShortWalk WalkShortName(const Workspace& ws, uint16_t head, uint16_t p, ShortName& found) {
  const uint8_t* base = ws.base();
  const uint8_t second = base[uint16_t(p + 1)];
  if (!ContinuesName(second)) return WalkShortTail<0>(ws, head, p, type::kReal, false, found);
  if (second == '(') return WalkShortTail<1>(ws, head, p, type::kReal, true, found);
  if (!EndsNameChar(second)) return ShortWalk::WholeWalk;
  if (base[uint16_t(p + 2)] == '(') return WalkShortTail<2>(ws, head, p, TypeOfSuffix(second), true, found);
  return WalkShortTail<1>(ws, head, p, TypeOfSuffix(second), false, found);
}

}  // namespace lum::chain_walk
