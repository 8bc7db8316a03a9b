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

// The usual target at p: true with its place and the position after it;
// false, with nothing changed, for any other text.
[[gnu::always_inline]] inline bool FindUsualTarget(const Workspace& ws, uint16_t p, VariableRef& place, uint16_t& after) {
  const uint8_t* const base = ws.base();
  const uint8_t second = base[uint16_t(p + 1)];
  const uint16_t head = chain_walk::kChainHeads[base[p]];
  // No "%" (a resident integer), no longer name, no "?" or "!" suffix.
  if (head == 0 || chain_walk::ContinuesName(second) || second == '?' || second == '!') return false;
  chain_walk::ShortName name;
  if (chain_walk::WalkShortTail<0>(ws, head, p, type::kReal, false, name) != chain_walk::ShortWalk::Found) return false;
  place = {name.value, type::kReal};
  after = name.end;
  return true;
}

// TargetReference, the usual target found in line.
[[gnu::always_inline]] inline VariableRef UsualTargetReference(Interpreter& in) {
  VariableRef place;
  uint16_t after;
  if (!FindUsualTarget(in.ws, in.position, place, after)) return TargetReference(in);
  in.position = after;
  return place;
}

}  // namespace lum
