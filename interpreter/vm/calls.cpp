#include "interpreter/vm/calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interpreter/core/generation_check.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/flow_parts.h"
#include "interpreter/exec/position_frames.h"
#include "interpreter/exec/procedure_catalogue.h"
#include "interpreter/exec/pushed_actuals.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/saved_variables.h"
#include "interpreter/exec/variables.h"
#include "interpreter/vm/call_site.h"
#include "interpreter/vm/names.h"
#include "interpreter/vm/run_code.h"

namespace lum::vm {

namespace {

template <class Slot>
Slot& Cells(Instruction* site, unsigned cell) {
  return *reinterpret_cast<Slot*>(site + cell);
}
const CallSite& SiteOf(const Instruction* site) { return *reinterpret_cast<const CallSite*>(site); }
NameSlot* FormalsOf(Instruction* site) { return &Cells<NameSlot>(site, SiteOf(site).formals); }

FrameTag TagOf(const CallSite& site) { return site.keyword == token::kProc ? FrameTag::Proc : FrameTag::Fn; }

uint16_t PassBlanks(const Workspace& ws, uint16_t p) {
  for (uint32_t n = 0; ws.Byte(p) == ' ' && n < 0x10000; ++n) p = uint16_t(p + 1);
  return p;
}

// The formal parameter at `p` (its blanks passed) as a name slot, when it
// is a plain variable: a name, no "(", no "?" or "!" after it. Gives the
// position after it, or 0 when it is something else.
uint16_t ReadFormal(const Workspace& ws, uint16_t p, NameSlot& formal) {
  uint16_t after;
  if (IsResidentIntegerName(ws, p)) {
    formal = {0, ResidentIntegerAddress(ws.Byte(p)), p, uint16_t(p + 2), type::kInteger, kResidentFormal, 0};
    after = uint16_t(p + 2);
  } else {
    if (ChainHeadFor(ws.Byte(p)) == 0) return 0;
    const TailScan tail = ScanTail(ws, uint16_t(p + 1));
    if (tail.array) return 0;
    formal = {0, 0, p, tail.end, tail.type, 0, 0};
    after = tail.end;
  }
  const uint8_t next = ws.Byte(after);
  return next == '?' || next == '!' ? 0 : after;
}

// The formals of the definition whose "(" is at `list`, as many name slots
// as the call has actuals: the position after the ")", or 0 when they are
// not all plain variables or not as many.
uint16_t ReadFormals(const Workspace& ws, uint16_t list, unsigned actuals, NameSlot* formals) {
  uint16_t p = uint16_t(list + 1);
  for (unsigned n = 0; n < actuals; ++n) {
    p = ReadFormal(ws, PassBlanks(ws, p), formals[n]);
    if (p == 0) return 0;
    p = PassBlanks(ws, p);
    const uint8_t separator = ws.Byte(p);
    if (separator != (n + 1 == actuals ? ')' : ',')) return 0;
    p = uint16_t(p + 1);
  }
  return p;
}

// The definition found again (the catalogue's errors, and its first
// cataloguing, come from here), and what the call's slots keep of it.
void Resolve(Interpreter& in, Instruction* site_cells, Definition& def) {
  const CallSite& site = SiteOf(site_cells);
  CallState& state = Cells<CallState>(site_cells, kCallStateCell);
  FindDefinition(in, site.keyword, site.name, def);
  state = {0, in.funnel.layout(), def.record, def.body, def.body, 0, 0};
  uint16_t vouched = 0;
  if (def.call_end != site.call_end || def.parameters != (site.actuals != 0)) {
    // Not the name the compiler read (a poked record, say): the handler's way.
  } else if (!def.parameters) {
    state.compiled = 1;
  } else if (const uint16_t body = ReadFormals(in.ws, def.body, site.actuals, FormalsOf(site_cells)); body != 0) {
    state.body = body;
    state.compiled = 1;
    vouched = uint16_t(body - def.body);
  }
  // The formals' text is kept only while the text generation vouches for it.
  if (vouched == 0 || in.funnel.TextGenerationAt(def.body, vouched) == in.funnel.text()) state.text = in.funnel.text();
}

bool Holds(const Interpreter& in, const CallState& state) {
  return state.text == in.funnel.text() && state.layout == in.funnel.layout() && state.text != 0 &&
         in.ws.Word(state.record) == state.definition;
}

// In checking mode the definition kept is the one the catalogue gives now.
void CheckKeptDefinition(Interpreter& in, const CallSite& site, const CallState& state) {
  Definition def;
  FindDefinition(in, site.keyword, site.name, def);
  if (def.record == state.record && def.body == state.definition) return;
  std::fprintf(stderr, "generation check: the call at &%04X kept the definition at &%04X, the catalogue gives &%04X\n",
               site.name, state.definition, def.body);
  std::abort();
}

VariableRef FormalPlace(Interpreter& in, NameSlot& formal) {
  if (formal.array == kResidentFormal) return {formal.place, type::kInteger};
  return {PlaceOf(in, formal, Missing::kMake), formal.type};
}

}  // namespace

CallEntered EnterCall(Interpreter& in, Instruction* site_cells, int32_t& frame) {
  const CallSite& site = SiteOf(site_cells);
  frame = ReserveCallFrame(in, TagOf(site));
  CallState& state = Cells<CallState>(site_cells, kCallStateCell);
  Definition def{};
  if (!Holds(in, state)) {
    Resolve(in, site_cells, def);
  } else if (generation_check::On()) [[unlikely]] {
    CheckKeptDefinition(in, site, state);
  }
  if (!state.compiled) [[unlikely]] {
    if (def.record == 0) FindDefinition(in, site.keyword, site.name, def);
    if (site.keyword == token::kProc) {
      in.position = PassCall(in, def, uint16_t(frame));
    } else {
      in.factor_depth += site.nesting;
      in.position = PassCall(in, def, uint16_t(frame));
      RunStatements(in);
      in.factor_depth -= site.nesting;
      SkipSpaces(in);
    }
    return CallEntered::kGeneral;
  }
  // Every formal saved, found (made if missing) as it comes; then the first
  // found again, as the handler finds each before its actual.
  NameSlot* formals = FormalsOf(site_cells);
  for (unsigned k = 0; k < site.actuals; ++k) PushSavedVariable(in, FormalPlace(in, formals[k]));
  if (site.actuals != 0) FormalPlace(in, formals[0]);
  return CallEntered::kCompiled;
}

void PushActual(Interpreter& in, Instruction* site_cells, unsigned index, bool string, NumericValue value) {
  NameSlot* formals = FormalsOf(site_cells);
  const VariableRef formal{formals[index].place, formals[index].type};
  if (type::IsString(formal.type) != string) RaiseErrorNumber(err::kTypeMismatch);
  if (string) {
    PushStringActual(in, formal);
  } else {
    PushNumericActual(in, value, formal);
  }
  if (index + 1 < SiteOf(site_cells).actuals) FormalPlace(in, formals[index + 1]);
}

uint16_t AssignActuals(Interpreter& in, const Instruction* site_cells, int32_t frame) {
  const CallSite& site = SiteOf(site_cells);
  AssignPushedActuals(in, site.actuals);
  SetCallReturn(in, uint16_t(frame), site.call_return);
  return reinterpret_cast<const CallState*>(site_cells + kCallStateCell)->body;
}

const Instruction* BodyUnit(Interpreter& in, Instruction* site_cells, uint16_t body, const CodeStore::Run& run) {
  LineSlot& slot = Cells<LineSlot>(site_cells, kCallBodyCell);
  if (slot.unit != nullptr && slot.generation == in.funnel.text() && slot.line == body) [[likely]] return slot.unit;
  const uint32_t epoch = in.code.epoch();
  const Instruction* unit = in.code.StatementsAt(in, body, run);
  // Kept units thrown away to make room: the slot went with them.
  if (in.code.epoch() != epoch) return unit;
  UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  if (header.region == Region::kText) slot = {header.generation, body, 0, unit};
  return unit;
}

void RunFunctionBody(Interpreter& in, Instruction* site_cells, uint16_t body) {
  const uint16_t nesting = SiteOf(site_cells).nesting;
  const CodeStore::Run run(in.code);
  VmState state;
  in.position = body;
  const Instruction* unit = BodyUnit(in, site_cells, body, run);
  in.factor_depth += nesting;
  RunCode(in, state, unit, run);
  in.factor_depth -= nesting;
}

}  // namespace lum::vm
