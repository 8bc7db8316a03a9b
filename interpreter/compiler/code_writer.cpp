#include "interpreter/compiler/code_writer.h"

#include <cstring>

namespace lum::compiler {

void CodeWriter::LayOut(vm::Instruction* cells, vm::UnitHeader header) const {
  std::memcpy(cells, &header, sizeof header);
  const uint32_t first_slot = uint32_t(vm::kHeaderCells + count_);
  for (size_t k = 0; k < count_; ++k) {
    vm::Instruction i = code_[k];
    if (RefersToSlot(i.op)) i.c = first_slot + 2 * i.c;
    cells[vm::kHeaderCells + k] = i;
  }
  for (uint32_t k = 0; k < slot_count_; ++k) {
    vm::Instruction* at = cells + first_slot + 2 * k;
    if (slots_[k].kind == SlotKind::kName) {
      std::memcpy(at, &slots_[k].name, sizeof(vm::NameSlot));
    } else {
      std::memcpy(at, &slots_[k].line, sizeof(vm::LineSlot));
    }
  }
}

}  // namespace lum::compiler
