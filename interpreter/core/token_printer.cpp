// Tokens go out through the counted output, so COUNT and WIDTH see them.
#include "interpreter/core/console.h"
#include "interpreter/core/token_printer.h"

namespace lum {

void PrintToken(Interpreter& in, uint8_t b) {
  for (char c : TokenText(b)) PrintChar(in, uint8_t(c));
}

void PrintExtensionToken(Interpreter& in, uint8_t x) {
  for (char c : ExtensionTokenText(x)) PrintChar(in, uint8_t(c));
}

}  // namespace lum
