#pragma once
// A formal parameter's place, looked up on every call as TargetReference
// looks it up. The usual formal, a lone letter whose record is the first of
// its chain, is found here in a few reads: the short walk of a lone letter
// stops at the first record whose stored tail is empty, so the head word and
// that record's tail byte settle it. Everything else is TargetReference's.
#include <cstdint>
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/variables.h"

namespace lum {

// in.position is at the formal's first byte; it is left after the formal.
[[gnu::always_inline]] inline VariableRef FormalReference(Interpreter& in) {
  const uint8_t* base = in.ws.base();
  const uint16_t p = in.position;
  const uint16_t head = chain_walk::kChainHeads[base[p]];
  const uint8_t second = base[uint16_t(p + 1)];
  // No suffix, bracket or further name byte (so no resident integer and no
  // array), and no indirection suffix.
  if (head != 0 && !chain_walk::ContinuesName(second) && second != '?' && second != '!') {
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
