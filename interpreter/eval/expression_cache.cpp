#include "interpreter/eval/expression_cache.h"

#include <cstring>

#include "interpreter/core/interpreter.h"

namespace lum {

ExpressionCache::ExpressionCache() : entries_(new Entry[kSlots]) {}

void ExpressionCache::set_enabled(bool on) {
  enabled_ = on;
  if (on) return;
  for (unsigned i = 0; i < kSlots; ++i) entries_[i].state = State::Empty;
}

bool ExpressionCache::Compile(Interpreter& in, Entry& e) {
  const uint16_t position = in.position;
  e.position = position;
  if (!CompileExpression(in, position, e.compiled)) {
    e.state = State::Refused;
    e.retry_countdown = kRetryInterval;
    // A refused entry is checked on its first bytes only.
    e.text_length = kRefusedPrefix;
    std::memcpy(e.text, in.ws.At(position), e.text_length);
    return false;
  }
  e.state = State::Compiled;
  e.text_length = e.compiled.text_length;
  std::memcpy(e.text, in.ws.At(position), e.text_length);
  return true;
}

}  // namespace lum
