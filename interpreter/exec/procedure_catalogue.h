#pragma once
// The PROC and FN catalogue: DEF lines found by name. Each definition is a
// record in the PROC or FN chain whose first value word is the position just
// after the name in its DEF line (at the "(" of a parameter list).
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/chain_walks.h"

namespace lum {

struct Definition {
  uint16_t body;      // the position after the name in the DEF line
  uint16_t call_end;  // the position after the name at the call
  bool parameters;    // the name ends with "(": both sides have a list
  uint16_t record;    // where the body's position is kept (the record's value)
};

// The definition that the PROC or FN keyword (token::kProc or token::kFn)
// at `keyword` calls. The first call of an unknown name catalogues every DEF
// line of the program, the last one of a name winning. Errors: "Bad call",
// "No such FN/PROC". The caller has reserved the call's frame, which applied
// the room rule to the stack top as it is now, so "No room" comes first.
// (Filled in place: a small struct given back by value is put together and
// taken apart again on every call. In line in the caller: the usual call is
// settled in a few reads, and a call of its own cost as much again.)
inline void FindDefinition(Interpreter& in, uint8_t keyword, uint16_t name, Definition& def);

namespace catalogue {

// The parts of FindDefinition out of line: every definition that the first
// record does not settle, and the first call of an unknown name.
[[noreturn, gnu::noinline]] void RaiseBadCall();
[[gnu::noinline]] void FindDefinitionByWalk(Interpreter& in, uint16_t chain, uint16_t name, Definition& def);

constexpr uint16_t ChainOf(uint8_t keyword) { return keyword == token::kProc ? ws::kProcHead : ws::kFnHead; }

// IsNameChar as a table: every call asks it of its name's first byte.
constexpr std::array<bool, 256> MakeNameChars() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = IsNameChar(uint8_t(c));
  return table;
}
inline constexpr std::array<bool, 256> kNameChars = MakeNameChars();

static_assert(std::endian::native == std::endian::little, "a word's first byte is the one at its lowest address");

// The usual definition, one with a parameter list whose record is the
// first of its chain and whose stored name and "(" fit in one word: the
// first step of the chain walk, on one word of each side, settles it. False
// (nothing done) wherever the walk would take another step or read near the
// segment's end.
[[gnu::always_inline]] inline bool FirstRecordWithList(const Interpreter& in, uint16_t chain, uint16_t name,
                                                       Definition& def) {
  const uint8_t* base = in.ws.base();
  uint16_t record;
  std::memcpy(&record, base + chain, 2);  // a head never wraps; low byte first, as the host keeps it
  const uint16_t tail = uint16_t(record + chain_walk::kLinkSize);
  if (record == 0 || tail > 0xFFF8 || name > 0xFFF8) return false;
  uint64_t stored, text;
  std::memcpy(&stored, base + tail, 8);
  std::memcpy(&text, base + name, 8);
  const uint64_t stops =
      (~chain_walk::NonZeroBytes(stored) & chain_walk::kHigh) | chain_walk::NonZeroBytes(stored ^ text);
  if (stops == 0) return false;
  // The byte at the lowest address is the word's first in the host's order.
  const unsigned k = unsigned(std::countr_zero(stops)) / 8;
  // The stop must be the stored zero, right after a "(" (read as one pair).
  if (k == 0 || uint16_t(stored >> (8 * (k - 1))) != '(') return false;
  def = {in.ws.Word(uint16_t(tail + k + 1)), uint16_t(name + k - 1), true, uint16_t(tail + k + 1)};
  return true;
}

}  // namespace catalogue

inline void FindDefinition(Interpreter& in, uint8_t keyword, uint16_t name, Definition& def) {
  if (!catalogue::kNameChars[in.ws.Byte(name)]) catalogue::RaiseBadCall();
  // Every call looks its name up again.
  const uint16_t chain = catalogue::ChainOf(keyword);
  if (!catalogue::FirstRecordWithList(in, chain, name, def)) catalogue::FindDefinitionByWalk(in, chain, name, def);
}

}  // namespace lum
