#pragma once
// A formal parameter's place, looked up on every call as TargetReference
// looks it up. The usual formal, a lone letter whose record is the first of
// its chain, is found here in a few reads: the short walk of a lone letter
// stops at the first record whose stored tail is empty, so the head word and
// that record's tail byte settle it. Everything else is TargetReference's.
#include <array>
#include <cstdint>
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace formal_reference {
// The bytes that may follow a lone letter: none that goes on with its name
// (a further name byte, a suffix or a bracket, so no resident integer and no
// array) and no indirection suffix.
constexpr std::array<bool, 256> MakeEndsLoneLetter() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = !chain_walk::ContinuesName(uint8_t(c)) && c != '?' && c != '!';
  return table;
}
inline constexpr std::array<bool, 256> kEndsLoneLetter = MakeEndsLoneLetter();
}  // namespace formal_reference

// in.position is at the formal's first byte; it is left after the formal.
[[gnu::always_inline]] inline VariableRef FormalReference(Interpreter& in) {
  const uint8_t* base = in.ws.base();
  const uint16_t p = in.position;
  const uint16_t head = chain_walk::kChainHeads[base[p]];
  const uint8_t second = base[uint16_t(p + 1)];
  if (head != 0 && formal_reference::kEndsLoneLetter[second]) {
    uint16_t record;
    std::memcpy(&record, base + head, 2);  // a head never wraps; low byte first, as the host keeps it
    if (record != 0 && base[uint16_t(record + chain_walk::kLinkSize)] == 0) {
      in.position = uint16_t(p + 1);
      return {uint16_t(record + chain_walk::kLinkSize + 1), type::kReal};
    }
  }
  return TargetReference(in);
}

}  // namespace lum
