#include "interpreter/vm/flow_steps.h"

#include <cstring>

#include "interpreter/exec/flow_parts.h"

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

}  // namespace lum::vm
