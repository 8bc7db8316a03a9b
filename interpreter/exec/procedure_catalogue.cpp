#include "interpreter/exec/procedure_catalogue.h"

#include <array>
#include <bit>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/exec/variables.h"

namespace lum {

static_assert(std::endian::native == std::endian::little, "a word's first byte is the one at its lowest address");

namespace {

// IsNameChar as a table: every call asks it of its name's first byte.
constexpr std::array<bool, 256> MakeNameChars() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = IsNameChar(uint8_t(c));
  return table;
}
constexpr std::array<bool, 256> kNameChars = MakeNameChars();

uint16_t ChainOf(uint8_t keyword) { return keyword == token::kProc ? ws::kProcHead : ws::kFnHead; }

// Records (or moves) the definition whose keyword is at `keyword` in a DEF
// line.
void CatalogueDefinition(Interpreter& in, uint16_t keyword) {
  const uint8_t kind = in.ws.Byte(keyword);
  const uint16_t name = uint16_t(keyword + 1);
  if ((kind != token::kProc && kind != token::kFn) || !IsNameChar(in.ws.Byte(name))) return;
  ChainMatch match = SearchChain(in, ChainOf(kind), name);
  if (!match.found) match = CreateRecord(in, match.link, name);
  in.ws.SetWord(match.value, match.end);
}

void CatalogueProgram(Interpreter& in) {
  uint16_t line = in.ws.page();
  for (;;) {
    const TokenLine def = TokenLineSearch(in, token::kDef, line);
    if (!def.found) return;
    uint16_t p = uint16_t(def.position + 1);
    while (in.ws.Byte(p) == ' ') ++p;
    CatalogueDefinition(in, p);
    line = uint16_t(FindLineEnd(in.ws, p) + 1);
  }
}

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
  if (k == 0 || uint8_t(stored >> (8 * k)) != 0 || uint8_t(stored >> (8 * (k - 1))) != '(') return false;
  def = {in.ws.Word(uint16_t(tail + k + 1)), uint16_t(name + k - 1), true};
  return true;
}

// Every other definition, and the first call of an unknown name.
[[gnu::noinline]] void FindDefinitionByWalk(Interpreter& in, uint16_t chain, uint16_t name, Definition& def) {
  ChainMatch match;
  chain_walk::WalkChain(in, chain, name, match);
  if (!match.found) {
    CatalogueProgram(in);
    match = SearchChain(in, chain, name);
    if (!match.found) RaiseErrorNumber(err::kNoSuchFnProc);
  }
  def = {in.ws.Word(match.value), match.end, match.array};
}

}  // namespace

void FindDefinition(Interpreter& in, uint8_t keyword, uint16_t name, Definition& def) {
  if (!kNameChars[in.ws.Byte(name)]) RaiseErrorNumber(err::kBadCall);
  // Every call looks its name up again.
  const uint16_t chain = ChainOf(keyword);
  if (!FirstRecordWithList(in, chain, name, def)) FindDefinitionByWalk(in, chain, name, def);
}

}  // namespace lum
