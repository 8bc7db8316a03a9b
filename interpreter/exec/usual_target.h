#pragma once
// The usual target of READ, FOR, a formal parameter and LOCAL is a
// one-letter real variable that exists ("READ X", "FOR J=", "DEF FNf(N)").
// It is found here in line, by the very short walk TargetReference takes for
// it; every other target, and a name that walk cannot settle, goes to
// TargetReference (the walk has no effect, so it may be walked again there).
#include <array>
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace usual_target {
// The bytes that may follow a lone letter: none that goes on with its name
// (a further name byte, a suffix or a bracket, so no resident integer and no
// array) and no indirection suffix.
constexpr std::array<bool, 256> MakeEndsLoneLetter() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = !chain_walk::ContinuesName(uint8_t(c)) && c != '?' && c != '!';
  return table;
}
inline constexpr std::array<bool, 256> kEndsLoneLetter = MakeEndsLoneLetter();
}  // namespace usual_target

// The usual target at p: true with its place and the position after it;
// false, with nothing changed, for any other text.
[[gnu::always_inline]] inline bool FindUsualTarget(const Workspace& ws, uint16_t p, VariableRef& place, uint16_t& after) {
  const uint8_t* const base = ws.base();
  const uint16_t head = chain_walk::kChainHeads[base[p]];
  if (head == 0 || !usual_target::kEndsLoneLetter[base[uint16_t(p + 1)]]) return false;
  chain_walk::ShortName name;
  if (chain_walk::WalkShortTail<0>(ws, head, p, type::kReal, false, name) != chain_walk::ShortWalk::Found) return false;
  place = {name.value, type::kReal};
  after = name.end;
  return true;
}

// TargetReference, the usual target found in line. in.position is at the
// target's first byte; it is left after the target.
[[gnu::always_inline]] inline VariableRef UsualTargetReference(Interpreter& in) {
  VariableRef place;
  uint16_t after;
  if (!FindUsualTarget(in.ws, in.position, place, after)) return TargetReference(in);
  in.position = after;
  return place;
}

}  // namespace lum
