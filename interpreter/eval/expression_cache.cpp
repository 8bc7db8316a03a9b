#include "interpreter/eval/expression_cache.h"

#include <cstring>

#include "interpreter/core/interpreter.h"

namespace lum {

ExpressionCache::ExpressionCache() : entries_(new Entry[kSlots]), assignments_(new Entry[kSlots]) {}

void ExpressionCache::set_enabled(bool on) {
  enabled_ = on;
  if (on) return;
  for (unsigned i = 0; i < kSlots; ++i) entries_[i].state = assignments_[i].state = State::Empty;
}

bool ExpressionCache::Keep(Entry& e, uint16_t position, const uint8_t* text, bool compiled) {
  e.position = position;
  if (!compiled) {
    e.state = State::Refused;
    e.retry_countdown = kRetryInterval;
    // A refused entry is checked on its first bytes only.
    e.text_length = kRefusedPrefix;
  } else {
    e.state = State::Compiled;
    e.text_length = e.compiled.text_length;
  }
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
