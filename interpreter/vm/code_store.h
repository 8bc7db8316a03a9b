#pragma once
// Compiled units kept by the position they were made for. The write funnel's
// generation for the text there vouches for an entry: while it holds, the
// text the unit was made from is the text there now, so nothing is compared
// on use. Text no generation vouches for (the workspace not steady, a
// position outside the program and the LineBuffer) is compiled afresh for
// each use into scratch room that the run using it releases.
#include <cstdint>
#include <memory>

#include "interpreter/vm/code_arena.h"
#include "interpreter/vm/instruction.h"
#include "platform/machine/zeroed_array.h"

namespace lum {
struct Interpreter;
namespace compiler {
class CodeWriter;
}
}

namespace lum::vm {

class CodeStore {
 public:
  CodeStore();

  // One run of compiled code, from its start to its end (however it ends).
  // What it compiled for a single use is released when it moves on and when
  // it ends; kept units are thrown away only while no other run holds one.
  class Run {
   public:
    explicit Run(CodeStore& store) : store_(store), scratch_(store.scratch_.mark()) { ++store_.runs_; }
    ~Run() {
      --store_.runs_;
      store_.scratch_.Release(scratch_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    friend class CodeStore;
    CodeStore& store_;
    const CodeArena::Mark scratch_;
  };

  // The unit for the statement loop entered at `position`, as the text
  // there is now, for `run`, which has finished with the unit it ran before.
  const Instruction* StatementsAt(Interpreter& in, uint16_t position, const Run& run);

  // The unit for the expression at `position` read for `entry` (a
  // compiler::ExpressionEntry), or null when the evaluator must read it.
  const Instruction* ExpressionAt(Interpreter& in, uint16_t position, uint8_t entry, const Run& run);

  // A reader of expressions that takes the place of their units (the tests'
  // reference, which the compiled form is checked against); while one is
  // set, every statement goes to its handler as well. Units already kept are
  // not used while it is set.
  // A call at `position` (just after its token) in `unit` gave the kind the
  // unit was not made for: remembered while the generation for the text
  // there holds, so that the unit made next expects that kind, and `unit`
  // is made afresh (it reads as made for other text from now on). Once per
  // generation and position: a call that keeps changing its kind is
  // followed from the text each time, as before.
  void NoteOtherKind(const Interpreter& in, uint16_t position, const Instruction* unit);
  // Whether the call at `position` was seen giving the kind its name does
  // not ask for, under `generation`.
  bool GivesOtherKind(uint32_t generation, uint16_t position) const {
    return generation != 0 && other_kind_[position] == generation;
  }

  // Moves whenever the kept units are thrown away (and when the reference
  // reader changes): a slot of a unit found before a StatementsAt that
  // moved it lies in memory given to other units since, and is not written.
  uint32_t epoch() const { return epoch_; }

  using Reader = void (*)(Interpreter&, uint8_t entry);
  Reader reference() const { return reference_; }
  void set_reference(Reader reader) {
    reference_ = reader;
    ++epoch_;
  }

 private:
  // Kept units beyond this many chunks are thrown away at the next chance.
  static constexpr size_t kKeptChunks = 4;

  struct Entry {
    uint64_t key = 0;  // epoch and generation; 0: none
    const Instruction* code = nullptr;
  };
  uint64_t KeyFor(uint32_t generation, uint8_t entry = 0) const {
    return uint64_t(epoch_ & 0xFFFFFF) << 40 | uint64_t(entry) << 32 | generation;
  }
  // The unit `unit` made for `position` under `generation` (0: none
  // vouches for it), laid out where it is kept (with `entry` made for it)
  // or run once.
  [[gnu::noinline]] const Instruction* CompileStatementsAt(Interpreter& in, uint16_t position, Entry& entry);
  [[gnu::noinline]] const Instruction* CompileExpressionAt(Interpreter& in, uint16_t position, uint8_t kind,
                                                           Entry& entry);
  Instruction* LayOut(Interpreter& in, const compiler::CodeWriter& unit, uint16_t position, uint32_t generation,
                      Entry* entry, uint64_t key);
  // Room for a unit of `count` instructions that is kept, or null when none
  // may be had now (the kept units are full while other runs hold them).
  Instruction* RoomToKeep(size_t count);

  // Expressions: two entries a position, since one text may be read for two
  // entries (a factor, and an expression starting with it); the one used
  // less lately goes.
  struct ExpressionEntries {
    Entry way[2];
    uint8_t last = 0;
  };
  pc::ZeroedArray<Entry> statements_;
  pc::ZeroedArray<ExpressionEntries> expressions_;
  pc::ZeroedArray<uint32_t> other_kind_;  // by position: the generation a call was seen giving the other kind
  CodeArena kept_, scratch_;
  uint32_t epoch_ = 1;
  Reader reference_ = nullptr;
  unsigned runs_ = 0;
};

}  // namespace lum::vm
