#pragma once
// PROC and FN calls written down (call_site.h): the frame, the definition
// found through the site's slots, the formals saved, each actual pushed as
// soon as it is evaluated, then the actuals assigned and the body entered:
// what the handler does, in its order, without reading the call's text or
// walking a chain. A definition whose formals are not all plain variables,
// or not as many as the call's actuals, is called the general way: its
// actuals read from the text as the handler reads them.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/vm/code_store.h"
#include "interpreter/vm/instruction.h"

namespace lum::vm {

enum class CallEntered : uint8_t {
  kCompiled,  // the formals saved: the actuals' instructions come next
  kGeneral,   // the general way: a PROC's body starts at in.position; an FN's has run and returned
};

// kCallEnter for the call whose site is at `site`: the frame reserved (its
// address into `frame`), the definition found, and the formals saved.
CallEntered EnterCall(Interpreter& in, Instruction* site, int32_t& frame);

// kPushActual: actual `index`, just evaluated (`value`, or the
// StringAccumulator's text when `string`), pushed for its formal ("Type
// mismatch" when the formal is of the other kind); then the next formal found.
void PushActual(Interpreter& in, Instruction* site, unsigned index, bool string, NumericValue value);

// The body instructions' first part: the pushed actuals assigned to their
// formals, the frame's return position written. Gives where the body starts.
uint16_t AssignActuals(Interpreter& in, const Instruction* site, int32_t frame);

// The unit of the body at `body` (through the site's slot while the text
// generation holds), for `run`.
const Instruction* BodyUnit(Interpreter& in, Instruction* site, uint16_t body, const CodeStore::Run& run);

// An FN's body run from `body` until its "=" returns, at the depth of the
// call's factor.
void RunFunctionBody(Interpreter& in, Instruction* site, uint16_t body);

}  // namespace lum::vm
