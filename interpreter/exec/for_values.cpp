#include "interpreter/exec/for_values.h"

#include "interpreter/exec/variables.h"

namespace lum {

NumericValue OtherForValue(Interpreter& in) {
  const uint16_t start = in.position;
  if (start <= kLastPlainForValue) {
    const uint8_t* const base = in.ws.base();
    const uint8_t* first = base + start;
    first += *first == ' ';
    // A lone operand is one byte, or two with a "%"; the byte after it, a
    // blank or an end, is what ReadLoneOperand is told ends it (it checks
    // its room and depth rules before it looks the name up).
    const uint8_t* const after = first + 1 + (first[1] == '%');
    const uint8_t* const end = after + (*after == ' ');
    if (kPlainForValueEnds[*end]) {
      in.position = uint16_t(first - base);
      if (ReadLoneOperand(in, *after, *after)) {
        in.position = uint16_t(end - base);
        return in.number;
      }
      in.position = start;
    }
  }
  return EvaluateNumeric(in);
}

}  // namespace lum
