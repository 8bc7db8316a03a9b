#pragma once
// Where the compiler writes what it reads. Three ways:
//   - kept: the instructions and slots of a unit, and how much text it read,
//     for the code store to lay out where it is kept or run once;
//   - streamed: each instruction run the moment it is written, so that the
//     text is read exactly when the general path would read it (text no
//     generation vouches for is compiled this way, a byte at a time ahead
//     of what runs);
//   - replayed: the text a unit was made from read again, nothing run, up to
//     the call after which the unit found its text changed; from there on
//     streamed. The replay reads the bytes the unit kept of its text, so
//     the compiler comes to the call with the same state as when it made
//     the unit, and goes on from what the text is now.
#include <array>
#include <cstddef>
#include <cstdint>

#include "interpreter/core/workspace.h"
#include "interpreter/vm/instruction.h"

namespace lum {
struct Interpreter;
namespace vm {
struct VmState;
class CodeStore;
}
}  // namespace lum

namespace lum::compiler {

class CodeWriter {
 public:
  // More than any line of text can need.
  static constexpr size_t kMostInstructions = 2048, kMostSlots = 256;

  enum class SlotKind : uint8_t { kName, kLine };
  // Left unwritten until a slot is made.
  struct Cells {
    SlotKind kind;
    union {
      vm::NameSlot name;
      vm::LineSlot line;
    };
  };
  // What a kept unit is written into before it is laid out.
  struct Storage {
    std::array<vm::Instruction, kMostInstructions> code;
    std::array<Cells, kMostSlots> slots;
  };

  // Kept: into `storage`.
  CodeWriter(const Workspace& ws, uint16_t start, Storage& storage) : ws_(ws), start_(start), storage_(&storage) {}
  // Streamed: each instruction run with `state` as it is written.
  CodeWriter(Interpreter& in, uint16_t start, vm::VmState& state);

  // Replayed up to the `calls`-th call, the first `length` bytes of text from
  // `kept` (the rest of the text as it is now), then streamed.
  void Replay(const uint8_t* kept, uint32_t length, uint32_t calls) {
    kept_ = kept;
    kept_length_ = length;
    calls_to_pass_ = calls;
    mode_ = calls == 0 ? Mode::kStream : Mode::kReplay;
  }

  // The text, a byte at a time: every byte the unit depends on is read here.
  uint8_t At(uint16_t p) {
    const uint16_t distance = uint16_t(p - start_);
    if (distance >= read_) read_ = uint32_t(distance) + 1;
    if (mode_ == Mode::kReplay && distance < kept_length_) return kept_[distance];
    return ws_.Byte(p);
  }
  // How many bytes from the start the unit was made from.
  uint32_t read() const { return read_; }

  // While an argument list is only passed (lists inside lists too), nothing
  // of it counts as written.
  void BeginPassing() { ++passing_; }
  void EndPassing() { --passing_; }

  // A kept unit made under `generation` expects of each call the kind it
  // was last seen to give (CodeStore::NoteOtherKind).
  void set_kinds(const vm::CodeStore* store, uint32_t generation) {
    kinds_ = store;
    kinds_generation_ = generation;
  }
  // The kind the call at `position` is expected to give (true: a string),
  // `by_name` being what its name asks for: a kept unit expects what the
  // call was last seen to give; a replay, what the unit it replays
  // expected of that call (set_predictions); calls inside passed
  // arguments, what their names ask for.
  bool PredictString(uint16_t position, bool by_name) const;
  // A replay's predictions: one per call counted, in order.
  void set_predictions(const bool* predictions, uint32_t count) {
    predictions_ = predictions;
    prediction_count_ = count;
  }

  // Each instruction runs at once: what runs may change what follows.
  bool streaming() const { return mode_ == Mode::kStream; }
  // Whatever a streamed instruction found where a kept unit would only
  // check it: the position a call left, the kind of its result.
  bool replaying_or_streaming() const { return mode_ != Mode::kKeep; }
  Interpreter& interpreter() const { return *in_; }

  void Emit(vm::Instruction i);
  // Whether an instruction written since the last kTextCheck (or the unit's
  // start) may have written the text; set as it stood at a way written later.
  bool text_may_change() const { return text_may_change_; }
  void set_text_may_change(bool may) { text_may_change_ = may; }
  // The instruction at index k, written again now that more is known.
  void Patch(size_t k, vm::Instruction i) {
    if (mode_ == Mode::kKeep && k < kMostInstructions) storage_->code[k] = i;
  }
  // The instruction at index k, as written so far (k below count()).
  vm::Instruction InstructionAt(size_t k) const {
    return mode_ == Mode::kKeep && k < kMostInstructions ? storage_->code[k] : vm::Instruction{};
  }
  // The slot for the name at `name`: its index, by which instructions refer to it.
  uint32_t Slot(uint16_t name, uint16_t end, uint8_t type, bool array);
  // A slot for a jump to a line, or for a unit to go on in.
  uint32_t LineSlot();
  // The slot LineSlot() gave as `k`, holding what the compiler knows (a
  // call's site) from the start.
  void FillSlot(uint32_t k, const vm::LineSlot& content) {
    if (mode_ == Mode::kKeep && k < slot_count_ && k < kMostSlots) storage_->slots[k].line = content;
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
    text_may_change_ = false;
  }
  // The depth an expression unit nests its factors to.
  void set_depth(uint32_t depth) { depth_ = depth; }
  uint32_t depth() const { return depth_; }
  // True while everything fits.
  bool fits() const { return count_ <= kMostInstructions && slot_count_ <= kMostSlots; }

  size_t count() const { return count_; }
  size_t slot_count() const { return slot_count_; }
  // Cells the unit takes: the header, the instructions, two per slot, and
  // the text it was made from.
  size_t cells() const {
    return vm::kHeaderCells + count_ + 2 * slot_count_ + (read_ + sizeof(vm::Instruction) - 1) / sizeof(vm::Instruction);
  }
  // Lays the unit out at `cells` (cells() of them) for `header`: slot
  // indexes in the instructions become cell indexes from the header.
  void LayOut(vm::Instruction* cells, vm::UnitHeader header) const;

 private:
  enum class Mode : uint8_t { kKeep, kReplay, kStream };
  void RunNow(vm::Instruction i);

  const Workspace& ws_;
  const uint16_t start_;
  Storage* storage_ = nullptr;
  Mode mode_ = Mode::kKeep;
  uint32_t read_ = 0;
  uint32_t depth_ = 0;
  bool text_may_change_ = false;
  size_t count_ = 0;
  uint32_t slot_count_ = 0;
  // Replayed and streamed:
  Interpreter* in_ = nullptr;
  vm::VmState* state_ = nullptr;
  const uint8_t* kept_ = nullptr;
  uint32_t kept_length_ = 0;
  uint32_t calls_to_pass_ = 0;
  unsigned passing_ = 0;
  const vm::CodeStore* kinds_ = nullptr;
  uint32_t kinds_generation_ = 0;
  const bool* predictions_ = nullptr;
  uint32_t prediction_count_ = 0;
  uint32_t counted_ = 0;  // calls a replay has passed
  // The slots of the instructions about to run: each is made just before
  // the one instruction that refers to it.
  std::array<Cells, 4> recent_;
};

// Whether an instruction is a call whose result a replay takes from the run
// that made it.
constexpr bool IsCall(vm::Op op) {
  return op == vm::Op::kCall || op == vm::Op::kCallExtension || op == vm::Op::kFnBody;
}

}  // namespace lum::compiler
