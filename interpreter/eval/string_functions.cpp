// The string functions LEFT$(, RIGHT$(, MID$(, STRING$(, INSTR(, CHR$, ASC,
// LEN and STR$. Results are built in place in the StringAccumulator; a
// string argument waits on the ProgramStack while the next one is evaluated.
#include <array>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/eval/string_slices.h"
#include "interpreter/exec/program_stack.h"

namespace lum {
namespace {

// Keeps `slice` of the accumulator's string as the result.
void ReturnSlice(Interpreter& in, Slice slice) {
  uint8_t* text = StringAccumulator(in);
  if (slice.offset != 0) std::memmove(text, text + slice.offset, slice.length);
  ReturnString(in, slice.length);
}

// "s$, " then the string waits on the stack for the count that follows.
void StringThenCount(Interpreter& in) {
  EvaluateString(in);
  ExpectComma(in);
  PushString(in, in.string_length);
}

// LEFT$( and RIGHT$(: "s$, n)" and the part of s$ that `cut` keeps.
void CutByCount(Interpreter& in, Slice (*cut)(uint8_t length, uint8_t count)) {
  StringThenCount(in);
  const uint8_t count = uint8_t(EvaluateInteger(in));
  const uint8_t length = PopString(in);
  ExpectCloseBracket(in);
  ReturnSlice(in, cut(length, count));
}

bool CommaFollows(Interpreter& in) {
  if (SkipSpaces(in) != ',') return false;
  ++in.position;
  return true;
}

}  // namespace

void FunctionLeftString(Interpreter& in) { CutByCount(in, LeftSlice); }
void FunctionRightString(Interpreter& in) { CutByCount(in, RightSlice); }

void FunctionMidString(Interpreter& in) {
  StringThenCount(in);
  const uint8_t position = uint8_t(EvaluateInteger(in));
  const bool has_count = CommaFollows(in);
  const uint8_t count = has_count ? uint8_t(EvaluateInteger(in)) : 0;
  const uint8_t length = PopString(in);
  ExpectCloseBracket(in);
  ReturnSlice(in, has_count ? MidSlice(length, position, count) : MidSlice(length, position));
}

void FunctionStringString(Interpreter& in) {
  const uint8_t times = uint8_t(EvaluateInteger(in));
  ExpectComma(in);
  EvaluateString(in);
  ExpectCloseBracket(in);
  const unsigned unit = in.string_length;
  if (times == 0 || unit == 0) return ReturnString(in, 0);
  if (unit * times > 255) RaiseErrorNumber(err::kStringTooLong);
  uint8_t* text = StringAccumulator(in);
  for (unsigned k = 1; k < times; ++k) std::memcpy(text + k * unit, text, unit);
  ReturnString(in, uint8_t(unit * times));
}

void FunctionInstr(Interpreter& in) {
  EvaluateString(in);
  ExpectComma(in);
  PushString(in, in.string_length);
  EvaluateString(in);
  uint8_t start = 1;
  uint8_t pattern_length = in.string_length;
  if (CommaFollows(in)) {
    PushString(in, pattern_length);
    // The start expression may use strings itself (an FN, say): the pattern
    // comes back from the stack with its own length.
    start = uint8_t(EvaluateInteger(in));
    pattern_length = PopString(in);
  }
  ExpectCloseBracket(in);
  std::array<uint8_t, 255> pattern;
  std::memcpy(pattern.data(), StringAccumulator(in), pattern_length);
  const uint8_t text_length = PopString(in);
  ReturnInteger(in, InstrPosition(StringAccumulator(in), text_length, pattern.data(), pattern_length, start));
}

void FunctionChrString(Interpreter& in) {
  const uint8_t code = uint8_t(EvaluateFactorInteger(in));
  StringAccumulator(in)[0] = code;
  ReturnString(in, 1);
}

void FunctionAsc(Interpreter& in) {
  EvaluateFactorString(in);
  ReturnInteger(in, in.string_length == 0 ? -1 : StringAccumulator(in)[0]);
}

void FunctionLen(Interpreter& in) {
  EvaluateFactorString(in);
  ReturnInteger(in, in.string_length);
}

void FunctionStrString(Interpreter& in) {
  if (SkipSpaces(in) == '~') {
    ++in.position;
    const int32_t value = EvaluateFactorInteger(in);
    return ReturnString(in, uint8_t(FormatHex(uint32_t(value), StringAccumulator(in))));
  }
  const NumericValue value = EvaluateFactorNumeric(in);
  const uint32_t format = StrFormatWord(in.ws.Dword(ws::kAtPercent), in.ws.Dword(ws::kStrFormat));
  ReturnString(in, uint8_t(FormatNumber(value, format, StringAccumulator(in))));
}

}  // namespace lum
