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

ExpressionCache::Use ExpressionCache::DecideOtherwise(Entry& e, uint16_t position, const uint8_t* text) {
  if (e.key == KeyOf(position, State::Refused) && SameText(e, text) && --e.retry_countdown != 0) return Use::Evaluator;
  return enabled_ && position < kLastPosition ? Use::NewCompile : Use::Evaluator;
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
  std::memset(e.text, 0, sizeof e.text);
  std::memcpy(e.text, text, e.text_length);
  return compiled;
}

bool ExpressionCache::Compile(Interpreter& in, Entry& e) {
  return Keep(e, in.position, in.ws.At(in.position), CompileExpression(in, in.position, e.compiled));
}

bool ExpressionCache::CompileAssignment(Interpreter& in, Entry& e) {
  return Keep(e, in.position, in.ws.At(in.position), lum::CompileAssignment(in, in.position, e.target, e.compiled));
}

}  // namespace lum
