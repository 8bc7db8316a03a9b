#include "interpreter/exec/print_specials.h"

#include "interpreter/core/console.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"

namespace lum {

namespace {

// TAB(n) moves along the line, starting a new one when it is already past n;
// TAB(x,y) places the cursor and leaves COUNT alone.
void Tab(Interpreter& in) {
  const uint8_t column = uint8_t(EvaluateInteger(in));
  if (SkipSpaces(in) == ',') {
    ++in.position;
    const uint8_t row = uint8_t(EvaluateInteger(in));
    ExpectCloseBracket(in);
    SetCursor(in, column, row);
    return;
  }
  ExpectCloseBracket(in);
  const uint8_t count = in.ws.Byte(ws::kCount);
  if (column == count) return;
  if (column < count) {
    NewLine(in);
    PrintSpaces(in, column);
  } else {
    PrintSpaces(in, column - count);
  }
}

}  // namespace

void PrintSpaces(Interpreter& in, unsigned count) {
  for (unsigned i = 0; i < count; ++i) PrintChar(in, ' ');
}

bool TryPrintSpecial(Interpreter& in) {
  switch (in.ws.Byte(in.position)) {
    case token::kTab:
      ++in.position;
      Tab(in);
      return true;
    case token::kSpc:
      ++in.position;
      PrintSpaces(in, uint8_t(EvaluateFactorInteger(in)));
      return true;
    case '\'':
      ++in.position;
      NewLine(in);
      return true;
    default:
      return false;
  }
}

}  // namespace lum
