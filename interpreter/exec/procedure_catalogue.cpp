#include "interpreter/exec/procedure_catalogue.h"

#include <bit>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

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

Definition DefinitionOf(const Interpreter& in, const ChainMatch& match) {
  return {in.ws.Word(match.value), match.end, match.array};
}

// --- the quick walk -----------------------------------------------------------
//
// Every call looks its name up again, so the walk compares eight bytes at a
// time. It decides exactly as SearchChain does; whatever it cannot decide
// that way (a name or record near the end of the Workspace, a long chain or
// name, a name not catalogued yet) is left to SearchChain.

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;
constexpr uint16_t kLastWholeWord = 0x10000 - 8;
constexpr unsigned kQuickRecords = 64;  // a longer chain takes SearchChain
constexpr unsigned kQuickWords = 32;    // so does a stored name of 256 bytes or more

constexpr bool ContinuesName(uint8_t c) { return IsNameChar(c) || c == '$' || c == '%' || c == '('; }

static_assert(std::endian::native == std::endian::little, "byte 0 of a name is the lowest of its word");

uint64_t EightBytes(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

enum class Compared : uint8_t { Matches, Differs, Unsure };

// The stored name at `stored` (ended by a zero) against the text at `text`;
// Matches leaves both at the stored zero and the text byte opposite it.
Compared CompareStoredName(const uint8_t* base, uint16_t& stored, uint16_t& text) {
  for (unsigned words = 0; words < kQuickWords; ++words) {
    if (stored > kLastWholeWord || text > kLastWholeWord) return Compared::Unsure;
    const uint64_t s = EightBytes(base + stored);
    const uint64_t differ = s ^ EightBytes(base + text);
    // The lowest flagged byte is exactly the first zero byte of s.
    const uint64_t zeros = (s - kOnes) & ~s & kHighBits;
    if (zeros != 0) {
      // Every bit below the zero byte's flag, less that byte: the bytes before it.
      const uint64_t before_zero = (zeros ^ (zeros - 1)) >> 8;
      if ((differ & before_zero) != 0) return Compared::Differs;
      const unsigned zero_at = unsigned(std::countr_zero(zeros)) / 8;
      stored = uint16_t(stored + zero_at);
      text = uint16_t(text + zero_at);
      return Compared::Matches;
    }
    if (differ != 0) return Compared::Differs;
    stored = uint16_t(stored + 8);
    text = uint16_t(text + 8);
  }
  return Compared::Unsure;
}

// True with `def` filled when the walk finds the definition for sure.
bool QuickFind(const Interpreter& in, uint16_t head, uint16_t name, Definition& def) {
  const Workspace& ws = in.ws;
  const uint8_t* base = ws.base();
  uint16_t record = ws.Word(head);
  for (unsigned walked = 0; record != 0 && walked < kQuickRecords; ++walked) {
    const uint16_t tail = uint16_t(record + 2);
    uint16_t stored = tail, text = name;
    switch (CompareStoredName(base, stored, text)) {
      case Compared::Unsure: return false;
      case Compared::Differs: break;
      case Compared::Matches: {
        const uint8_t last = stored != tail ? base[uint16_t(stored - 1)] : 0;
        const uint16_t value = uint16_t(stored + 1);
        if (last == '(') {
          def = {ws.Word(value), uint16_t(text - 1), true};
          return true;
        }
        const uint8_t next = base[text];
        if (!ContinuesName(next) || (next != '(' && (last == '$' || last == '%'))) {
          def = {ws.Word(value), text, false};
          return true;
        }
        break;
      }
    }
    record = ws.Word(record);
  }
  return false;
}

// The chain walk, and the catalogue when the walk does not find the name.
Definition FindBySearch(Interpreter& in, uint16_t chain, uint16_t name) {
  ChainMatch match = SearchChain(in, chain, name);
  if (!match.found) {
    CatalogueProgram(in);
    match = SearchChain(in, chain, name);
    if (!match.found) RaiseErrorNumber(err::kNoSuchFnProc);
  }
  return DefinitionOf(in, match);
}

}  // namespace

Definition FindDefinition(Interpreter& in, uint8_t keyword, uint16_t name) {
  if (!IsNameChar(in.ws.Byte(name))) RaiseErrorNumber(err::kBadCall);
  const uint16_t chain = ChainOf(keyword);
  Definition quick;
  if (QuickFind(in, chain, name, quick)) return quick;
  return FindBySearch(in, chain, name);
}

}  // namespace lum
