#include "interpreter/eval/expression_cache.h"

#include <cstring>

#include "interpreter/core/interpreter.h"

namespace lum {

ExpressionCache::ExpressionCache() : entries_(new Entry[kSlots]), assignments_(new Entry[kSlots]) {}

void ExpressionCache::set_enabled(bool on) {
  enabled_ = on;
  if (on) return;
  for (unsigned i = 0; i < kSlots; ++i) entries_[i].key = assignments_[i].key = KeyOf(0, State::Empty);
}

// A refused entry that is not yet to be tried again, the cache off and the
// segment's end are settled without a frame; compiling is out of line.
bool ExpressionCache::EvaluateOtherwise(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text) {
  // A refused entry first: the evaluator's own expressions (calls among
  // them) come here on every evaluation.
  if (StillRefused(e, position, text)) return false;
  if (IsLongCompiledFor(e, position, text)) return RunCompiledExpression(in, e.compiled);
  if (!in.expressions.WillCompile(position)) return false;
  return CompileAndEvaluate(in, e, position, text);
}

bool ExpressionCache::AssignOtherwise(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text) {
  if (IsLongCompiledFor(e, position, text)) return RunCompiledAssignment(in, e.target, e.compiled);
  if (StillRefused(e, position, text) || !in.expressions.WillCompile(position)) return false;
  return CompileAndAssign(in, e, position, text);
}

bool ExpressionCache::CompileAndEvaluate(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text) {
  return Keep(in, e, position, text, CompileExpression(in, position, e.compiled)) && RunCompiledExpression(in, e.compiled);
}

bool ExpressionCache::CompileAndAssign(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text) {
  return Keep(in, e, position, text, lum::CompileAssignment(in, position, e.target, e.compiled)) &&
         RunCompiledAssignment(in, e.target, e.compiled);
}

// All bits of the bytes of word `word` that lie among the first `length`.
uint64_t ExpressionCache::KeptBytesMask(unsigned length, unsigned word) {
  if (length <= 8 * word) return 0;
  const unsigned in_word = length - 8 * word;
  return in_word >= 8 ? ~uint64_t(0) : ~uint64_t(0) >> (64 - 8 * in_word);
}

void ExpressionCache::CheckKept(Interpreter& in, const Entry& e, uint16_t position) {
  if (uint16_t(e.key) != position || (e.key >> 16) == uint32_t(State::Empty)) return;
  uint8_t kept[sizeof e.text];
  std::memcpy(kept, e.text, sizeof kept);
  generation_check::KeptText(in, position, e.generation, kept, e.text_length);
}

bool ExpressionCache::Keep(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text, bool compiled) {
  if (!compiled) {
    e.key = KeyOf(position, State::Refused);
    e.retry_countdown = kRetryInterval;
    // A refused entry is checked on its first bytes only.
    e.text_length = kRefusedPrefix;
  } else {
    e.text_length = e.compiled.text_length;
    e.key = KeyOf(position, e.text_length <= kInLineLength ? State::Compiled : State::CompiledLong);
  }
  // Every entry keeps at least one byte: the stop byte.
  e.last_word = uint8_t((e.text_length - 1) / 8);
  for (unsigned i = 0; i < 2; ++i) e.first_masks[i] = KeptBytesMask(e.text_length, i);
  e.last_mask = KeptBytesMask(e.text_length, e.last_word);
  std::memset(e.text, 0, sizeof e.text);
  std::memcpy(e.text, text, e.text_length);
  e.generation = in.funnel.TextGenerationAt(position, e.text_length);
  return compiled;
}

}  // namespace lum
