#include "interpreter/exec/item_parser.h"

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/text_scan.h"

namespace lum {

namespace {

// An item never holds more than a string can; text beyond that (only a line
// whose end was poked away can have it) is left for the next item.
constexpr unsigned kItemMax = 255;

uint16_t SkipBlanks(const Workspace& ws, uint16_t p) {
  while (ws.Byte(p) == ' ') ++p;
  return p;
}

}  // namespace

uint8_t ParseItem(Interpreter& in, uint16_t& position) {
  const Workspace& ws = in.ws;
  uint8_t* text = StringAccumulator(in);
  unsigned length = 0;
  uint16_t p = SkipBlanks(ws, position);
  if (ws.Byte(p) == kQuote) {
    ++p;
    while (length < kItemMax) {
      const uint8_t b = ws.Byte(p);
      if (b < 0x20) RaiseErrorNumber(err::kMissingQuote);
      ++p;
      if (b == kQuote) {
        if (ws.Byte(p) != kQuote) break;
        ++p;
      }
      text[length++] = b;
    }
  } else {
    for (uint8_t b; length < kItemMax && (b = ws.Byte(p)) != ',' && b != kCarriageReturn; ++p) {
      text[length++] = b;
    }
  }
  position = SkipBlanks(ws, p);
  return uint8_t(length);
}

}  // namespace lum
