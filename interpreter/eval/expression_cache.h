#pragma once
// Compiled expressions, and assignments of them, by text position. An entry
// keeps every byte its compiler read, from the first byte to the byte that
// stopped it, and is used only while all of them are still the same: the compiler
// is a function of those bytes and of the names it found, and the names are
// looked up again on every run. So a program that rewrites its own text
// with ?, !, $, LOAD or line entry, moves PAGE, or clears its variables
// never sees a stale entry, and nothing has to be told about writes.
//
// Expressions the compiler refuses are remembered too, with their first
// bytes, so that they are not compiled again on every evaluation; they are
// tried again now and then, since a name that did not exist may exist now.
#include <cstdint>
#include <cstring>
#include <memory>

#include "interpreter/eval/compiled_expression.h"

namespace lum {

class ExpressionCache {
 public:
  ExpressionCache();

  // Evaluates the expression at in.position (`text` is its first byte)
  // from its compiled form, making it first when needed; false (nothing
  // changed) when the evaluator must.
  bool Evaluate(Interpreter& in, uint16_t position, const uint8_t* text) {
    Entry& e = entries_[Slot(position)];
    switch (Decide(e, position, text)) {
      case Use::Compiled: return RunCompiledExpression(in, e.compiled);
      case Use::Evaluator: return false;
      case Use::NewCompile: break;
    }
    return Compile(in, e) && RunCompiledExpression(in, e.compiled);
  }

  // The same for the assignment statement at in.position ("name = ..."):
  // true when it has been carried out, in.position after it.
  bool Assign(Interpreter& in, uint16_t position, const uint8_t* text) {
    Entry& e = assignments_[Slot(position)];
    switch (Decide(e, position, text)) {
      case Use::Compiled: return RunCompiledAssignment(in, e.target, e.compiled);
      case Use::Evaluator: return false;
      case Use::NewCompile: break;
    }
    return CompileAssignment(in, e) && RunCompiledAssignment(in, e.target, e.compiled);
  }

  // Off (every entry forgotten), every expression goes through the
  // evaluator: for comparing the two.
  void set_enabled(bool on);
  bool enabled() const { return enabled_; }

 private:
  enum class State : uint8_t { Empty, Compiled, Refused };
  // Bytes of a refused expression compared before it is refused again: one
  // word. A refused entry only sends the text to the evaluator, so how much
  // of it is compared decides how soon new text is compiled, never a result.
  static constexpr uint8_t kRefusedPrefix = 8;
  // Text closer to the segment's end is left to the evaluator, so that an
  // entry's words never reach past the end.
  static constexpr uint16_t kLastPosition = 0xFF80;
  // Evaluations of a refused expression before it is compiled again.
  static constexpr uint16_t kRetryInterval = 256;

  static constexpr unsigned kKeptWords = (CompiledExpression::kLongestText + 7) / 8;

  // The fields every check reads come first: the key and the mask share a
  // cache line with the first kept words.
  struct Entry {
    uint32_t key = 0;      // KeyOf(position, state)
    uint8_t last_word = 0; // index of the last kept word, the one compared under last_mask
    uint8_t text_length = 0;
    uint16_t retry_countdown = 0;
    uint64_t last_mask = 0;
    uint64_t text[kKeptWords] = {};  // the kept bytes, a word at a time
    CompiledExpression compiled;
    CompiledStep target;  // assignments only
  };

  static constexpr uint32_t KeyOf(uint16_t position, State state) { return position | uint32_t(state) << 16; }

  // The kept bytes against the text, a word at a time. The text side may be
  // read up to seven bytes past the kept ones: a compiled entry ends well
  // below the segment's end.
  [[gnu::always_inline]] static bool SameText(const Entry& e, const uint8_t* text) {
    uint64_t word;
    for (unsigned i = 0; i < e.last_word; ++i) {
      std::memcpy(&word, text + 8 * i, 8);
      if (word != e.text[i]) return false;
    }
    std::memcpy(&word, text + 8 * e.last_word, 8);
    return ((word ^ e.text[e.last_word]) & e.last_mask) == 0;
  }

  // What to do with the text at `position` given the entry of its slot: run
  // the entry, leave it to the evaluator (a refused text not yet to be tried
  // again, the cache off, the segment's end) or compile it into the entry.
  enum class Use : uint8_t { Compiled, Evaluator, NewCompile };
  [[gnu::always_inline]] Use Decide(Entry& e, uint16_t position, const uint8_t* text) {
    if (e.key == KeyOf(position, State::Compiled) && SameText(e, text)) return Use::Compiled;
    return DecideOtherwise(e, position, text);
  }
  // The rest of Decide: an entry that is not a compiled one for this text.
  Use DecideOtherwise(Entry& e, uint16_t position, const uint8_t* text);

  static constexpr unsigned kSlots = 256;
  static unsigned Slot(uint16_t position) { return (position ^ (position >> 8)) & (kSlots - 1); }

  bool Compile(Interpreter& in, Entry& e);
  bool CompileAssignment(Interpreter& in, Entry& e);
  // Makes `e` the entry for the text at `position`, as `compiled` says.
  static bool Keep(Entry& e, uint16_t position, const uint8_t* text, bool compiled);

  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<Entry[]> assignments_;  // by statement position: never mixed with expressions
  bool enabled_ = true;
};

}  // namespace lum
