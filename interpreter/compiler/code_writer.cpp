/*
 * Takes the compiler's instructions and slots and stores them, runs them at once, or passes over
 * those that ran before. A slot is made before the instruction that names it, and its index links
 * the two until LayOut or RunNow turns it into a cell index. The counts run on past the storage's
 * ends, so fits() has to hold before a unit is laid out.
 */
#include "interpreter/compiler/code_writer.h"

#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/vm/code_store.h"
#include "interpreter/vm/run_code.h"

namespace lum::compiler {

// storage_ stays null here, so such a writer must not be laid out.
CodeWriter::CodeWriter(Interpreter& in, uint16_t start, vm::VmState& state)
    : ws_(in.ws), start_(start), mode_(Mode::kStream), in_(&in), state_(&state) {}

bool CodeWriter::PredictString(uint16_t position, bool by_name) const {
  // Calls inside passed arguments are not counted by Emit, so they must not use up a prediction.
  if (passing_ != 0) return by_name;
  switch (mode_) {
    case Mode::kKeep:
      return kinds_ != nullptr && kinds_->GivesOtherKind(kinds_generation_, position) ? !by_name : by_name;
    case Mode::kReplay:
      return counted_ < prediction_count_ ? predictions_[counted_] : by_name;
    case Mode::kStream:
      return by_name;
  }
  return by_name;
}

void CodeWriter::Emit(vm::Instruction i) {
  // Done before the switch, so a replay that runs nothing still leaves the flag as the first
  // compilation did.
  if (!vm::LeavesTextAlone(i.op)) text_may_change_ = true;
  switch (mode_) {
    case Mode::kKeep:
      if (count_ < kMostInstructions) storage_->code[count_] = i;
      ++count_;
      return;
    case Mode::kReplay:
      // Nothing runs: it ran when the unit ran. The call the unit stopped
      // after is the last thing replayed.
      if (!IsCall(i.op) || passing_ != 0) return;
      ++counted_;
      // With 2 calls to pass, the second one brings this to 0, and the next instruction written is
      // run.
      if (--calls_to_pass_ == 0) mode_ = Mode::kStream;
      return;
    case Mode::kStream:
      RunNow(i);
      return;
  }
}

// The one instruction as a unit of its own made for one use: its slot (if
// it names one) after it, then back here.
void CodeWriter::RunNow(vm::Instruction i) {
  vm::Instruction cells[vm::kHeaderCells + 2 + 2];
  const vm::UnitHeader header{&vm::kOneUseCounter, 0, 0, vm::Region::kNone, 0, start_, 0, 0, 0};
  std::memcpy(cells, &header, sizeof header);
  constexpr uint32_t kSlotCell = vm::kHeaderCells + 2;
  if (vm::RefersToSlot(i.op)) {
    const Cells& slot = recent_[i.c % recent_.size()];
    if (slot.kind == SlotKind::kName) {
      std::memcpy(cells + kSlotCell, &slot.name, sizeof slot.name);
    } else {
      std::memcpy(cells + kSlotCell, &slot.line, sizeof slot.line);
    }
    // The slot's number becomes its cell, counted from the header, as LayOut does for kept units.
    i.c = kSlotCell;
  }
  cells[vm::kHeaderCells] = i;
  // Ends the run after the one instruction.
  cells[vm::kHeaderCells + 1] = {vm::Op::kYield, 0, 0, 0};
  const vm::CodeStore::Run run(in_->code);
  vm::RunCode(*in_, *state_, cells, run);
}

uint32_t CodeWriter::Slot(uint16_t name, uint16_t end, uint8_t type, bool array) {
  // Only the last four slots survive: slot 5 overwrites slot 1.
  if (mode_ != Mode::kKeep) {
    Cells& slot = recent_[slot_count_ % recent_.size()];
    slot.kind = SlotKind::kName;
    slot.name = {0, 0, name, end, type, uint8_t(array), 0};
    return slot_count_++;
  }
  // Equal names share one slot within a kept unit.
  for (uint32_t k = 0; k < slot_count_ && k < kMostSlots; ++k) {
    const Cells& s = storage_->slots[k];
    if (s.kind == SlotKind::kName && s.name.name == name && s.name.end == end && s.name.type == type &&
        s.name.array == array) {
      return k;
    }
  }
  if (slot_count_ < kMostSlots) {
    storage_->slots[slot_count_].kind = SlotKind::kName;
    storage_->slots[slot_count_].name = {0, 0, name, end, type, uint8_t(array), 0};
  }
  return slot_count_++;
}

// Never shares a slot: CompiledCall counts on calls in a row giving neighbouring indexes.
uint32_t CodeWriter::LineSlot() {
  Cells* slot = nullptr;
  if (mode_ != Mode::kKeep) {
    slot = &recent_[slot_count_ % recent_.size()];
  } else if (slot_count_ < kMostSlots) {
    slot = &storage_->slots[slot_count_];
  }
  if (slot != nullptr) {
    slot->kind = SlotKind::kLine;
    slot->line = {0, 0, 0, nullptr};
  }
  return slot_count_++;
}

void CodeWriter::LayOut(vm::Instruction* cells, vm::UnitHeader header) const {
  // Each slot takes two cells: after 3 instructions, slot 1 starts 5 cells past the header and,
  // with 2 slots, the text 7 past it.
  const uint32_t first_slot = uint32_t(vm::kHeaderCells + count_);
  header.start = start_;
  // A read of all 65536 bytes does not fit the field; it is stored as 0 and no text is kept.
  header.read = uint16_t(read_ <= 0xFFFF ? read_ : 0);
  header.text = uint16_t(first_slot + 2 * slot_count_);
  std::memcpy(cells, &header, sizeof header);
  for (size_t k = 0; k < count_; ++k) {
    vm::Instruction i = storage_->code[k];
    if (vm::RefersToSlot(i.op)) i.c = first_slot + 2 * i.c;
    cells[vm::kHeaderCells + k] = i;
  }
  for (uint32_t k = 0; k < slot_count_; ++k) {
    vm::Instruction* at = cells + first_slot + 2 * k;
    if (storage_->slots[k].kind == SlotKind::kName) {
      std::memcpy(at, &storage_->slots[k].name, sizeof(vm::NameSlot));
    } else {
      std::memcpy(at, &storage_->slots[k].line, sizeof(vm::LineSlot));
    }
  }
  // The text the unit was made from, for a replay to read again.
  uint8_t* text = reinterpret_cast<uint8_t*>(cells + first_slot + 2 * slot_count_);
  // Copied from the workspace as it is now, so the unit must be laid out before its text changes.
  for (uint32_t k = 0; k < header.read; ++k) text[k] = ws_.Byte(uint16_t(start_ + k));
}

}  // namespace lum::compiler
