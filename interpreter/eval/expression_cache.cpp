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
  if (StillRefused(e, position, text) || !WillCompile(position)) return false;
  return CompileAndEvaluate(in, e, position, text);
}

bool ExpressionCache::AssignOtherwise(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text) {
  if (StillRefused(e, position, text) || !WillCompile(position)) return false;
  return CompileAndAssign(in, e, position, text);
}

bool ExpressionCache::CompileAndEvaluate(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text) {
  return Keep(e, position, text, CompileExpression(in, position, e.compiled)) && RunCompiledExpression(in, e.compiled);
}

bool ExpressionCache::CompileAndAssign(Interpreter& in, Entry& e, uint16_t position, const uint8_t* text) {
  return Keep(e, position, text, lum::CompileAssignment(in, position, e.target, e.compiled)) &&
         RunCompiledAssignment(in, e.target, e.compiled);
}

bool ExpressionCache::Keep(Entry& e, uint16_t position, const uint8_t* text, bool compiled) {
  if (!compiled) {
    e.key = KeyOf(position, State::Refused);
    e.retry_countdown = kRetryInterval;
    // A refused entry is checked on its first bytes only.
    e.text_length = kRefusedPrefix;
  } else {
    e.key = KeyOf(position, State::Compiled);
    e.text_length = e.compiled.text_length;
  }
  // Every entry keeps at least one byte: the stop byte.
  e.last_word = uint8_t((e.text_length - 1) / 8);
  const unsigned in_last = e.text_length - 8u * e.last_word;
  e.last_mask = ~uint64_t(0) >> (64 - 8 * in_last);
  e.first_mask = e.last_word == 0 ? e.last_mask : ~uint64_t(0);
  std::memset(e.text, 0, sizeof e.text);
  std::memcpy(e.text, text, e.text_length);
  return compiled;
}

}  // namespace lum
