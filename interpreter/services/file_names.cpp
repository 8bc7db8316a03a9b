/*
 * Scans a file name once, noting on the way whether its last component holds a dot.
 */
#include "interpreter/services/file_names.h"

#include "interpreter/core/errors.h"

namespace lum {
namespace {

constexpr uint8_t kQuote = '"';
constexpr uint8_t kErrorBadString = 253;
constexpr const char* kDefaultExtension = ".LUM";

}  // namespace

std::string ParseFileName(CommandText& text) {
  text.SkipSpaces();
  const bool quoted = text.Peek() == kQuote;
  if (quoted) text.Advance();
  std::string name;
  bool dot_after_last_backslash = false;
  for (uint8_t c = text.Peek(); c != CommandText::kEnd && c != ' '; c = text.Peek()) {
    if (c == kQuote) {
      if (!quoted) RaiseError(kErrorBadString, Msg::BadString);
      break;
    }
    // A backslash starts a new component, so A.B\C still becomes A.B\C.LUM.
    if (c == '\\') dot_after_last_backslash = false;
    if (c == '.') dot_after_last_backslash = true;
    name += char(c);
    text.Advance();
  }
  // An empty name becomes just .LUM, while a trailing dot, as in "A.", keeps the extension off.
  if (!dot_after_last_backslash) name += kDefaultExtension;
  if (text.Peek() == kQuote) text.Advance();
  return name;
}

}  // namespace lum
