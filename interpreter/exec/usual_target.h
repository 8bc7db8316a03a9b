#pragma once
// The target of READ and of FOR is most often a one-letter real variable
// that exists ("READ X", "FOR J="). It is found here in line, by the very
// short walk TargetReference takes for it; every other target, and a name
// that walk cannot settle, goes to TargetReference (the walk has no effect,
// so it may be walked again there).
#include "interpreter/core/interpreter.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/variables.h"

namespace lum {

[[gnu::always_inline]] inline VariableRef UsualTargetReference(Interpreter& in) {
  const uint8_t* const base = in.ws.base();
  const uint16_t p = in.position;
  const uint8_t second = base[uint16_t(p + 1)];
  const uint16_t head = chain_walk::kChainHeads[base[p]];
  // No "%" (a resident integer), no longer name, no "?" or "!" suffix.
  if (head != 0 && !chain_walk::ContinuesName(second) && second != '?' && second != '!') {
    chain_walk::ShortName name;
    if (chain_walk::WalkShortTail<0>(in.ws, head, p, type::kReal, false, name) == chain_walk::ShortWalk::Found) {
      in.position = name.end;
      return {name.value, type::kReal};
    }
  }
  return TargetReference(in);
}

}  // namespace lum
