/*
 * Resolves a PROC or FN call whose name the inline first-record test did not settle. The name's
 * chain is walked first; only a miss scans the program's DEF lines, filling both the PROC and FN
 * chains, before one more search decides between success and an error.
 */
#include "interpreter/exec/procedure_catalogue.h"

#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/exec/variables.h"

namespace lum::catalogue {

namespace {

// Records (or moves) the definition whose keyword is at `keyword` in a DEF
// line.
void CatalogueDefinition(Interpreter& in, uint16_t keyword) {
  const uint8_t kind = in.ws.Byte(keyword);
  const uint16_t name = uint16_t(keyword + 1);
  // A DEF followed by anything else is passed over silently, so a malformed one raises no error
  // here.
  if ((kind != token::kProc && kind != token::kFn) || !IsNameChar(in.ws.Byte(name))) return;
  ChainMatch match = SearchChain(in, ChainOf(kind), name);
  if (!match.found) match = CreateRecord(in, match.link, name);
  // A rescan also refreshes records that already exist, since the position is written whether or
  // not the name was found.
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
    // Resuming past this line's end means one line yields at most one definition.
    line = uint16_t(FindLineEnd(in.ws, p) + 1);
  }
}

}  // namespace

void FindDefinitionByWalk(Interpreter& in, uint16_t chain, uint16_t name, Definition& def) {
  ChainMatch match;
  chain_walk::WalkChain(in, chain, name, match);
  if (!match.found) {
    CatalogueProgram(in);
    match = SearchChain(in, chain, name);
    if (!match.found) RaiseErrorNumber(err::kNoSuchFnProc);
  }
  // The body comes from the record, but match.end lies in the call's text, because `name` points
  // there.
  def = {in.ws.Word(match.value), match.end, match.array, match.value};
}

[[noreturn]] void RaiseBadCall() { RaiseErrorNumber(err::kBadCall); }

}  // namespace lum::catalogue
