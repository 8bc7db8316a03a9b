#pragma once
// The instruction set of compiled text. A unit is the run of instructions
// made for the statement loop entered at one position; it goes on until the
// text leaves the compiler's sight (a statement handed to its handler, the
// end of a line), where the next unit is found by position.
#include <cstdint>

namespace lum::vm {

enum class Op : uint8_t {
  // The loop entered at b: StatementPosition := b, the poll point (ticks,
  // keys, Escape).
  kStatement,
  // The end of a line: LineStart at b, the next line's length byte (TRACE;
  // the end marker ends the program), then on at its text.
  kLineEnd,
  // The statement of token a, its handler entered at b; then on wherever it
  // leaves the position.
  kHandOff,
  // An assignment whose target starts at b.
  kAssign,
  // ELSE, "*" or the extension prefix (byte a) at b.
  kOther,
  // "=": the function's return, its expression at b. The loop is left.
  kFunctionReturn,
};

struct Instruction {
  Op op;
  uint8_t a;
  uint16_t b;
  uint32_t c;
};
static_assert(sizeof(Instruction) == 8);

}  // namespace lum::vm
