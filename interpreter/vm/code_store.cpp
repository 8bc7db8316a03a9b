#include "interpreter/vm/code_store.h"

#include <cstring>

#include "interpreter/compiler/code_writer.h"
#include "interpreter/compiler/statement_compiler.h"
#include "interpreter/core/generation_check.h"
#include "interpreter/core/interpreter.h"

namespace lum::vm {

namespace {

// A kept unit found by its generation, against the text it was made from.
void CheckKept(const Interpreter& in, uint16_t position, uint32_t generation, const Instruction* unit) {
  if (!generation_check::On()) return;
  UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  generation_check::KeptText(in, position, generation, reinterpret_cast<const uint8_t*>(unit + header.text),
                             header.read);
}

}  // namespace

// Both tables start as all-zero bytes, which is "no unit" (key 0, no code):
// a run touches the pages of the positions it uses alone.
CodeStore::CodeStore()
    : statements_(pc::MakeZeroedArray<Entry>(0x10000)),
      expressions_(pc::MakeZeroedArray<ExpressionEntries>(0x10000)),
      other_kind_(pc::MakeZeroedArray<uint32_t>(0x10000)) {}

void CodeStore::NoteOtherKind(const Interpreter& in, uint16_t position, const Instruction* unit) {
  const uint32_t now = in.funnel.TextGenerationAt(position);
  if (now == 0 || other_kind_[position] == now) return;
  other_kind_[position] = now;
  UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  if (header.region == Region::kNone) return;
  for (Entry& entry : expressions_[header.start].way) {
    if (entry.code == unit) entry = {};
  }
  // Its calls still running resume from the text when they return.
  header.generation = 0;
  std::memcpy(const_cast<Instruction*>(unit), &header, sizeof header);
}

Instruction* CodeStore::RoomToKeep(size_t count) {
  if (kept_.chunks_in_use() >= kKeptChunks) {
    // Only the run asking holds a unit (and it has finished with it): all of
    // them may go. Every entry made so far is stale from here on.
    if (runs_ > 1) return nullptr;
    kept_.Clear();
    ++epoch_;
  }
  return kept_.Allocate(count);
}

Instruction* CodeStore::LayOut(Interpreter& in, const compiler::CodeWriter& unit, uint16_t position,
                              uint32_t generation, Entry* entry, uint64_t key) {
  const uint16_t depth = uint16_t(unit.depth() < 0xFFFF ? unit.depth() : 0xFFFF);
  const uint8_t made_for = uint8_t(key >> 32);
  UnitHeader header{&kOneUseCounter, 0, depth, Region::kNone, made_for, 0, 0, 0, 0};
  Instruction* room = nullptr;
  if (generation != 0) {
    const bool text = position >= in.ws.page();
    header.counter = text ? in.funnel.text_counter() : in.funnel.immediate_counter();
    header.generation = generation;
    header.region = text ? Region::kText : Region::kImmediate;
    room = RoomToKeep(unit.cells());
  }
  if (room != nullptr) {
    *entry = {key, room};
  } else {
    // Not kept (no generation vouches, or no room while other runs hold
    // units), and no slot keeps it; but a unit made from vouched text still
    // checks its counter, so that a statement that rewrites the text after
    // it on its line is read afresh as in a kept unit.
    header.region = Region::kNone;
    room = scratch_.Allocate(unit.cells());
  }
  unit.LayOut(room, header);
  return room;
}

// An entry is made only when the generation vouched for all the text its
// unit was made from; the same generation at its first byte therefore
// vouches for all of it still (no byte of the window changed, nor the window).
const Instruction* CodeStore::StatementsAt(Interpreter& in, uint16_t position, const Run& run) {
  scratch_.Release(run.scratch_);
  Entry& entry = statements_[position];
  if (const uint32_t now = in.funnel.TextGenerationAt(position); now != 0 && entry.key == KeyFor(now)) {
    CheckKept(in, position, now, entry.code);
    return entry.code;
  }
  return CompileStatementsAt(in, position, entry);
}

// Out of line: the compiler's room is on the stack only while it compiles.
const Instruction* CodeStore::CompileStatementsAt(Interpreter& in, uint16_t position, Entry& entry) {
  const compiler::CompileOptions options{reference_ == nullptr && in.funnel.Steady(),
                                         (in.ws.Byte(ws::kOptions) & ws::kOptionStrictVariables) != 0};
  compiler::CodeWriter::Storage storage;
  compiler::CodeWriter unit(in.ws, position, storage);
  compiler::CompileStatements(in.ws, position, options, unit);
  const uint32_t read = unit.read();
  uint32_t generation = read <= 0xFFFF ? in.funnel.TextGenerationAt(position, uint16_t(read)) : 0;
  if (generation == 0 && options.steady) {
    // Text no generation vouches for: one statement at a time, each by its
    // handler, so that nothing runs from text that may have changed.
    unit.Clear();
    compiler::CompileStatements(in.ws, position, {false, options.strict_names}, unit);
    generation = 0;
  }
  return LayOut(in, unit, position, generation, &entry, KeyFor(generation));
}

const Instruction* CodeStore::ExpressionAt(Interpreter& in, uint16_t position, uint8_t kind, const Run& run) {
  scratch_.Release(run.scratch_);
  ExpressionEntries& entries = expressions_[position];
  const uint32_t now = in.funnel.TextGenerationAt(position);
  for (uint8_t k = 0; k < 2; ++k) {
    if (now != 0 && entries.way[k].key == KeyFor(now, kind)) {
      entries.last = k;
      if (entries.way[k].code != nullptr) CheckKept(in, position, now, entries.way[k].code);
      return entries.way[k].code;
    }
  }
  entries.last ^= 1;
  return CompileExpressionAt(in, position, kind, entries.way[entries.last]);
}

const Instruction* CodeStore::CompileExpressionAt(Interpreter& in, uint16_t position, uint8_t kind, Entry& entry) {
  const compiler::CompileOptions options{reference_ == nullptr && in.funnel.Steady(),
                                         (in.ws.Byte(ws::kOptions) & ws::kOptionStrictVariables) != 0};
  compiler::CodeWriter::Storage storage;
  compiler::CodeWriter unit(in.ws, position, storage);
  unit.set_kinds(this, in.funnel.TextGenerationAt(position));
  const bool written = compiler::CompileExpression(position, compiler::ExpressionEntry(kind), options, unit);
  const uint32_t read = unit.read();
  const uint32_t generation = read <= 0xFFFF ? in.funnel.TextGenerationAt(position, uint16_t(read)) : 0;
  if (!written || generation == 0) {
    // The evaluator's, that text: remembered as such while it holds.
    if (generation != 0) entry = {KeyFor(generation, kind), nullptr};
    return nullptr;
  }
  return LayOut(in, unit, position, generation, &entry, KeyFor(generation, kind));
}

}  // namespace lum::vm
