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

#include "interpreter/core/generation_check.h"
#include "interpreter/eval/compiled_expression.h"

namespace lum {

class ExpressionCache {
 public:
  ExpressionCache();

  // Evaluates the expression at in.position (`text` is its first byte)
  // from its compiled form, making it first when needed; false (nothing
  // changed) when the evaluator must. The check of a compiled entry is in
  // line; everything else is out of line, so that the caller keeps no
  // registers of its own for it.
  bool Evaluate(Interpreter& in, uint16_t position, const uint8_t* text) {
    Entry& e = entries_[Slot(position)];
    if (generation_check::On()) [[unlikely]] CheckKept(in, e, position);
    if (IsCompiledFor(e, position, text)) [[likely]] return RunCompiledExpression(in, e.compiled);
    return EvaluateOtherwise(in, e, position, text);
  }

  // The same for the assignment statement at in.position ("name = ..."):
  // true when it has been carried out, in.position after it.
  bool Assign(Interpreter& in, uint16_t position, const uint8_t* text) {
    Entry& e = assignments_[Slot(position)];
    if (generation_check::On()) [[unlikely]] CheckKept(in, e, position);
    if (IsCompiledFor(e, position, text)) [[likely]] return RunCompiledAssignment(in, e.target, e.compiled);
    return AssignOtherwise(in, e, position, text);
  }

  // Off (every entry forgotten), every expression goes through the
  // evaluator: for comparing the two.
  void set_enabled(bool on);
  bool enabled() const { return enabled_; }

 private:
  // Compiled is 0, so that a compiled entry's key is its position itself;
  // it keeps at most two words, checked in line. A longer compiled entry is
  // checked out of line.
  enum class State : uint8_t { Compiled, CompiledLong, Empty, Refused };
  static constexpr uint32_t KeyOf(uint16_t position, State state) { return position | uint32_t(state) << 16; }
  static constexpr uint8_t kInLineLength = 16;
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

  // The fields every check reads come first: the key and the masks share a
  // cache line with the first kept words.
  struct Entry {
    uint32_t key = KeyOf(0, State::Empty);
    uint8_t last_word = 0; // index of the last kept word
    uint8_t text_length = 0;
    uint16_t retry_countdown = 0;
    uint32_t generation = 0;  // the text generation when kept (for the generation check)
    // The masks of the first two words: all bits of a kept byte, none of a
    // byte after the last kept one (none at all for a second word past it).
    uint64_t first_masks[2] = {};
    uint64_t last_mask = 0;  // the last word's, when it is a later one
    uint64_t text[kKeptWords] = {};  // the kept bytes, a word at a time
    CompiledExpression compiled;
    CompiledStep target;  // assignments only
  };

  // The kept bytes against the text, a word at a time. The text side may be
  // read up to fifteen bytes past the kept ones: an entry ends well below
  // the segment's end.
  [[gnu::always_inline]] static bool SameFirstWords(const Entry& e, const uint8_t* text) {
    uint64_t first, second;
    std::memcpy(&first, text, 8);
    std::memcpy(&second, text + 8, 8);
    return (((first ^ e.text[0]) & e.first_masks[0]) | ((second ^ e.text[1]) & e.first_masks[1])) == 0;
  }
  static bool SameText(const Entry& e, const uint8_t* text) {
    return SameFirstWords(e, text) && (e.last_word < 2 || SameLaterWords(e, text));
  }
  // The words after the first two, the last under last_mask.
  static bool SameLaterWords(const Entry& e, const uint8_t* text) {
    uint64_t word;
    for (unsigned i = 2; i < e.last_word; ++i) {
      std::memcpy(&word, text + 8 * i, 8);
      if (word != e.text[i]) return false;
    }
    std::memcpy(&word, text + 8 * e.last_word, 8);
    return ((word ^ e.text[e.last_word]) & e.last_mask) == 0;
  }

  // True when `e` is a compiled entry for the text at `position` and all
  // its kept bytes are still there.
  [[gnu::always_inline]] static bool IsCompiledFor(const Entry& e, uint16_t position, const uint8_t* text) {
    return e.key == KeyOf(position, State::Compiled) && SameFirstWords(e, text);
  }
  static bool IsLongCompiledFor(const Entry& e, uint16_t position, const uint8_t* text) {
    return e.key == KeyOf(position, State::CompiledLong) && SameText(e, text);
  }

  // Past the in-line check of a compiled entry: a long compiled entry is
  // run; false, for the evaluator, for a refused text not yet to be tried
  // again, the cache off or the segment's end; else the text is compiled
  // into `e` and run.
  // Static, so that the in-line check keeps no pointer to the cache for them.
  static bool EvaluateOtherwise(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text);
  static bool AssignOtherwise(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text);
  // A refused entry keeps no more than the first two words, so they are all
  // its check needs.
  static_assert(kRefusedPrefix <= kInLineLength);
  [[gnu::always_inline]] static bool StillRefused(Entry& e, uint16_t position, const uint8_t* text) {
    return e.key == KeyOf(position, State::Refused) && SameFirstWords(e, text) && --e.retry_countdown != 0;
  }
  bool WillCompile(uint16_t position) const { return enabled_ && position < kLastPosition; }
  [[gnu::noinline]] static bool CompileAndEvaluate(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text);
  [[gnu::noinline]] static bool CompileAndAssign(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text);

  static constexpr unsigned kSlots = 256;
  static unsigned Slot(uint16_t position) { return (position ^ (position >> 8)) & (kSlots - 1); }

  static uint64_t KeptBytesMask(unsigned length, unsigned word);
  // Makes `e` the entry for the text at `position`, as `compiled` says.
  static bool Keep(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text, bool compiled);
  // The generation check of the bytes `e` keeps, when it is an entry for `position`.
  static void CheckKept(Interpreter& in, const Entry& e, uint16_t position);

  std::unique_ptr<Entry[]> entries_;
  std::unique_ptr<Entry[]> assignments_;  // by statement position: never mixed with expressions
  bool enabled_ = true;
};

}  // namespace lum
