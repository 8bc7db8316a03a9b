/*
 * Carries out string operations for compiled code on one working string, whose text lies in the
 * accumulator and whose length is in.string_length. An operand that must wait goes on the stack
 * behind two bytes, so its text starts at stack_top + 2 and dropping it takes its length plus 2.
 */
#include "interpreter/vm/string_operations.h"

#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/eval/operator_levels.h"
#include "interpreter/eval/string_slices.h"
#include "interpreter/exec/program_stack.h"

namespace lum::vm {

namespace {

void ReturnSlice(Interpreter& in, Slice slice) {
  uint8_t* text = StringAccumulator(in);
  // The slice can overlap its new place at the front, hence memmove.
  if (slice.offset != 0) std::memmove(text, text + slice.offset, slice.length);
  ReturnString(in, slice.length);
}

// Unsigned bytes from the first; a prefix is the smaller.
int Order(const uint8_t* a, uint8_t la, const uint8_t* b, uint8_t lb) {
  const uint8_t n = la < lb ? la : lb;
  for (uint8_t k = 0; k < n; ++k) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  // Reached when the shared part is equal: "AB" against "ABC" compares two bytes, then gives -1 by
  // length.
  return la == lb ? 0 : la < lb ? -1 : 1;
}

bool Holds(uint8_t code, int order) {
  switch (code) {
    case relation::kLess: return order < 0;
    case relation::kEqual: return order == 0;
    case relation::kGreater: return order > 0;
    case relation::kLessEqual: return order <= 0;
    case relation::kNotEqual: return order != 0;
    default: return order >= 0;
  }
}

}  // namespace

// Copied forward byte by byte, as the evaluator reads a literal.
void CopyLiteral(Interpreter& in, uint16_t from, uint16_t length, bool doubled) {
  const uint8_t* text = in.ws.base();
  uint8_t* out = StringAccumulator(in);
  unsigned n = 0;
  for (uint16_t p = from, end = uint16_t(from + length); p != end; p = uint16_t(p + 1)) {
    out[n++] = text[p];
    // Steps over the second quote of a pair, so a""b (length 4) yields three characters. Quotes
    // must come paired here, as the loop stops only at exactly p == end.
    if (doubled && text[p] == '"') p = uint16_t(p + 1);
  }
  ReturnString(in, uint8_t(n));
}

void Concatenate(Interpreter& in, uint8_t left) {
  const uint8_t right = in.string_length;
  // The sum is an int, so 200 + 100 is seen as 300 and refused before any text moves.
  if (left + right > 255) RaiseErrorNumber(err::kStringTooLong);
  uint8_t* text = StringAccumulator(in);
  if (right == 1) {
    text[left] = text[0];
  } else {
    // The right part moves up first, or the left would overwrite it: with "ABC" waiting and "DE"
    // here, DE goes to 3 and 4, then ABC fills 0 to 2.
    std::memmove(text + left, text, right);
  }
  std::memmove(text, in.ws.At(uint16_t(in.stack_top + 2)), left);
  DropStack(in, uint16_t(left + 2));
  in.string_length = uint8_t(left + right);
}

void PushForComparison(Interpreter& in, uint8_t code) {
  CheckEvaluatorRoom(in);
  PushString(in, in.string_length);
  // The relation's code takes the second of the two bytes ahead of the text.
  in.ws.SetByte(uint16_t(in.stack_top + 1), code);
  CheckEvaluatorRoom(in);
}

NumericValue CompareWithPushed(Interpreter& in, uint8_t code, uint8_t left) {
  // Compared while the left text is still on the stack; the result is -1 for true, 0 for false.
  const int order = Order(in.ws.At(uint16_t(in.stack_top + 2)), left, StringAccumulator(in), in.string_length);
  DropStack(in, uint16_t(left + 2));
  return NumericValue::Integer(Holds(code, order) ? -1 : 0);
}

void Str(Interpreter& in, NumericValue v, bool hex) {
  if (hex) {
    ReturnString(in, uint8_t(FormatHex(uint32_t(v.integer()), StringAccumulator(in))));
    return;
  }
  const uint32_t format = StrFormatWord(in.ws.Dword(ws::kAtPercent), in.ws.Dword(ws::kStrFormat));
  ReturnString(in, uint8_t(FormatNumber(v, format, StringAccumulator(in))));
}

void Cut(Interpreter& in, uint8_t cut, uint8_t count, uint8_t start, bool bracket) {
  const uint8_t length = PopString(in);
  if (!bracket) RaiseErrorNumber(err::kMissingBracket);
  switch (cut) {
    case 0: return ReturnSlice(in, LeftSlice(length, count));
    case 1: return ReturnSlice(in, RightSlice(length, count));
    case 2: return ReturnSlice(in, MidSlice(length, start));
    default: return ReturnSlice(in, MidSlice(length, start, count));
  }
}

void Repeat(Interpreter& in, uint8_t times) {
  const unsigned unit = in.string_length;
  if (times == 0 || unit == 0) return ReturnString(in, 0);
  if (unit * times > 255) RaiseErrorNumber(err::kStringTooLong);
  uint8_t* text = StringAccumulator(in);
  // The first copy is already in place: "AB" three times writes at 2 and 4, for length 6.
  for (unsigned k = 1; k < times; ++k) std::memcpy(text + k * unit, text, unit);
  ReturnString(in, uint8_t(unit * times));
}

NumericValue Instr(Interpreter& in, uint8_t start, uint8_t pattern_length) {
  uint8_t pattern[255];
  // The pattern is set aside because PopString brings the searched text into the accumulator over
  // it.
  std::memcpy(pattern, StringAccumulator(in), pattern_length);
  const uint8_t text_length = PopString(in);
  return NumericValue::Integer(InstrPosition(StringAccumulator(in), text_length, pattern, pattern_length, start));
}

}  // namespace lum::vm
