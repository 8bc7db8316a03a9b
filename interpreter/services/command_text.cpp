/*
 * Copies command text out of the Workspace, stopping before the CR, which Peek then supplies as
 * the end mark.
 */
#include "interpreter/services/command_text.h"

#include "interpreter/eval/evaluator.h"

namespace lum {

CommandText CommandText::FromWorkspace(const Workspace& ws, uint16_t at) {
  CommandText text;
  // A text without a CR is cut at 256 bytes.
  while (text.length_ < text.bytes_.size()) {
    const uint8_t c = ws.Byte(uint16_t(at + text.length_));
    if (c == kEnd) break;
    text.bytes_[text.length_++] = c;
  }
  return text;
}

CommandText CommandText::FromStringResult(const Interpreter& in) {
  CommandText text;
  const uint8_t* s = in.ws.At(ws::kStringAccumulator);
  for (size_t i = 0; i < in.string_length && s[i] != kEnd; ++i) text.bytes_[text.length_++] = s[i];
  return text;
}

}  // namespace lum
