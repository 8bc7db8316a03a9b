#pragma once
// The plain-number arguments of the editing commands: LIST, LLIST and
// DELETE take a range of line numbers, AUTO and RENUMBER a start and a step.
// They are digits as typed (the tokeniser encodes no line numbers after
// these keywords), never expressions.
#include <cstdint>

#include "interpreter/core/interpreter.h"

namespace lum {

struct LineRange {
  uint16_t first;
  uint16_t last;  // 0 when written as "first," (the command decides what that means)
};

struct NumberPair {
  uint16_t start;
  uint16_t step;
};

// "[first][,last]": a lone first is also the last; the one character after
// first is skipped whatever it is. "Too big" for 65536 or more.
LineRange ParseLineRange(Interpreter& in);

// "[start][,step]": start 0 or absent is 10, step absent is 10 when nothing
// follows start and 0 after a separator. A step of 0 is "Silly", numbered by
// the byte that follows the step (13 at the end of a line).
NumberPair ParseNumberPair(Interpreter& in);

}  // namespace lum
