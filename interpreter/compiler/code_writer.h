#pragma once
// Where the compiler writes a unit: its instructions and its name slots, and
// how much text it read to make them. The code store lays the unit out
// where it is kept or run once.
#include <array>
#include <cstddef>
#include <cstdint>

#include "interpreter/core/workspace.h"
#include "interpreter/vm/instruction.h"

namespace lum::compiler {

class CodeWriter {
 public:
  // More than any line of text can need.
  static constexpr size_t kMostInstructions = 2048, kMostSlots = 256;

  CodeWriter(const Workspace& ws, uint16_t start) : ws_(ws), start_(start) {}

  // The text, a byte at a time: every byte the unit depends on is read here.
  uint8_t At(uint16_t p) {
    const uint16_t distance = uint16_t(p - start_);
    if (distance >= read_) read_ = uint32_t(distance) + 1;
    return ws_.Byte(p);
  }
  // How many bytes from the start the unit was made from.
  uint32_t read() const { return read_; }

  void Emit(vm::Instruction i) {
    if (count_ < kMostInstructions) code_[count_] = i;
    ++count_;
  }
  // The instruction at index k, written again now that more is known.
  void Patch(size_t k, vm::Instruction i) {
    if (k < kMostInstructions) code_[k] = i;
  }
  // The instruction at index k, as written so far (k below count()).
  vm::Instruction InstructionAt(size_t k) const { return k < kMostInstructions ? code_[k] : vm::Instruction{}; }
  // The slot for the name at `name`: its index, by which instructions refer to it.
  uint32_t Slot(uint16_t name, uint16_t end, uint8_t type, bool array) {
    for (uint32_t k = 0; k < slot_count_; ++k) {
      const Cells& s = slots_[k];
      if (s.kind == SlotKind::kName && s.name.name == name && s.name.end == end && s.name.type == type &&
          s.name.array == array) {
        return k;
      }
    }
    if (slot_count_ < kMostSlots) {
      slots_[slot_count_].kind = SlotKind::kName;
      slots_[slot_count_].name = {0, 0, name, end, type, uint8_t(array), 0};
    }
    return slot_count_++;
  }
  // A slot for a jump to a line (a new one for each jump).
  uint32_t LineSlot() {
    if (slot_count_ < kMostSlots) {
      slots_[slot_count_].kind = SlotKind::kLine;
      slots_[slot_count_].line = {0, 0, 0, nullptr};
    }
    return slot_count_++;
  }

  // Room for a statement's code, and taking it back when the statement is
  // left to its handler after all.
  struct Mark {
    size_t code, slots;
  };
  Mark mark() const { return {count_, slot_count_}; }
  void Rewind(Mark m) {
    count_ = m.code;
    slot_count_ = m.slots;
  }
  // Everything written taken back, for the text to be written down again.
  void Clear() {
    count_ = 0;
    slot_count_ = 0;
    read_ = 0;
    depth_ = 0;
  }
  // The depth an expression unit nests its factors to.
  void set_depth(uint32_t depth) { depth_ = depth; }
  uint32_t depth() const { return depth_; }
  // True while everything fits.
  bool fits() const { return count_ <= kMostInstructions && slot_count_ <= kMostSlots; }

  size_t count() const { return count_; }
  size_t slot_count() const { return slot_count_; }
  // Cells the unit takes: the header, the instructions, two per slot.
  size_t cells() const { return vm::kHeaderCells + count_ + 2 * slot_count_; }
  // Lays the unit out at `cells` (cells() of them) for `header`: slot
  // indexes in the instructions become cell indexes from the header.
  void LayOut(vm::Instruction* cells, vm::UnitHeader header) const;

 private:
  const Workspace& ws_;
  const uint16_t start_;
  uint32_t read_ = 0;
  uint32_t depth_ = 0;
  std::array<vm::Instruction, kMostInstructions> code_;
  enum class SlotKind : uint8_t { kName, kLine };
  // Left unwritten until a slot is made: a writer is made for every unit.
  struct Cells {
    SlotKind kind;
    union {
      vm::NameSlot name;
      vm::LineSlot line;
    };
  };
  std::array<Cells, kMostSlots> slots_;
  size_t count_ = 0;
  uint32_t slot_count_ = 0;
};

// Whether an instruction's c field names a slot.
constexpr bool RefersToSlot(vm::Op op) {
  using vm::Op;
  return op == Op::kScalar || op == Op::kStringScalar || op == Op::kPlaceScalar || op == Op::kArrayStart ||
         op == Op::kArrayTarget || op == Op::kGotoLine || op == Op::kGotoComputed || op == Op::kLineEnd ||
         op == Op::kNext || op == Op::kParkScalar;
}

}  // namespace lum::compiler
