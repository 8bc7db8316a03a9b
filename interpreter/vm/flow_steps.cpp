#include "interpreter/vm/flow_steps.h"

#include <cstring>

#include "interpreter/compiler/statement_compiler.h"
#include "interpreter/core/generation_check.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/flow_parts.h"
#include "interpreter/vm/run_code.h"

namespace lum::vm {

// The slot: the text generation that vouched for every byte the scan passed
// (0: none, found afresh each time), the ENDWHILE's end, where the scan
// started (one WHILE's slot is only ever asked for one start), the unit.
const Instruction* UnitAfterFalseWhile(Interpreter& in, LineSlot& slot, uint16_t after, const CodeStore::Run& run) {
  const uint32_t now = in.funnel.text();
  if (slot.generation == now && slot.number == after && slot.unit != nullptr) [[likely]] {
    in.position = slot.line;
    return slot.unit;
  }
  const uint16_t end = EndOfFalseWhile(in, after);
  in.position = end;
  const uint32_t epoch = in.code.epoch();
  const Instruction* unit = in.code.StatementsAt(in, end, run);
  if (in.code.epoch() != epoch) return unit;
  UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  // The scan runs forwards only, within one lap of the Workspace.
  const uint32_t scanned = uint16_t(end - after);
  const bool vouched = end > after && in.funnel.TextGenerationAt(after, uint16_t(scanned)) == now;
  slot = {vouched && header.region == Region::kText ? now : 0, end, after, unit};
  return unit;
}

void ReturnThrough(Interpreter& in, LineSlot& slot, uint16_t at) {
  in.position = at;
  const CodeStore::Run run(in.code);
  const Instruction* unit = slot.unit;
  // In checking mode every unit is found afresh, where it is compared with its text.
  // (A unit made afresh for a call's kind reads as made for other text.)
  if (unit == nullptr || slot.generation != in.funnel.text() || slot.line != at || generation_check::On() ||
      reinterpret_cast<const UnitHeader*>(unit)->generation != slot.generation) {
    unit = in.code.reference() == nullptr
               ? in.code.ExpressionAt(in, at, uint8_t(compiler::ExpressionEntry::kExpression), run)
               : nullptr;
    if (unit == nullptr) {
      StatementFunctionReturn(in);
      return;
    }
  }
  UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  if (in.factor_depth + header.depth > kMaxFactorDepth) {
    StatementFunctionReturn(in);
    return;
  }
  if (header.region == Region::kText) slot = {header.generation, at, 0, unit};
  VmState state;
  RunCode(in, state, unit, run);
  ReturnFunctionResult(in, in.result_type);
}

}  // namespace lum::vm
