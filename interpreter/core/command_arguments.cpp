/*
 * Reads the one or two plain numbers after an editing command from the Workspace at in.position,
 * advancing it past them. Both parsers share one digit reader that gives 0 for missing digits, so
 * each decides for itself what 0 means.
 */
#include "interpreter/core/command_arguments.h"

#include "interpreter/core/errors.h"
#include "interpreter/exec/execution_loop.h"

namespace lum {
namespace {

constexpr uint16_t kDefaultStartOrStep = 10;

void SkipBlanks(Interpreter& in) {
  while (in.ws.Byte(in.position) == ' ') ++in.position;
}

// Blanks, then decimal digits (none = 0), then blanks.
uint16_t ReadPlainNumber(Interpreter& in) {
  SkipBlanks(in);
  uint32_t n = 0;
  for (uint8_t d = in.ws.Byte(in.position); d >= '0' && d <= '9'; d = in.ws.Byte(in.position)) {
    n = n * 10 + (d - '0');
    // Tested after every digit, so n never exceeds 655359 and cannot wrap in 32 bits.
    if (n > 0xFFFF) RaiseErrorNumber(err::kTooBig);
    ++in.position;
  }
  SkipBlanks(in);
  return uint16_t(n);
}

}  // namespace

LineRange ParseLineRange(Interpreter& in) {
  LineRange range{};
  range.first = ReadPlainNumber(in);
  if (IsStatementEnd(in.ws.Byte(in.position))) {
    range.last = range.first;
    return range;
  }
  // For ",50" this skips the comma, giving first 0 and last 50.
  ++in.position;
  range.last = ReadPlainNumber(in);
  return range;
}

NumberPair ParseNumberPair(Interpreter& in) {
  NumberPair pair{};
  pair.start = ReadPlainNumber(in);
  if (pair.start == 0) pair.start = kDefaultStartOrStep;
  if (IsStatementEnd(in.ws.Byte(in.position))) {
    pair.step = kDefaultStartOrStep;
    return pair;
  }
  ++in.position;
  pair.step = ReadPlainNumber(in);
  if (pair.step == 0) RaiseError(in.ws.Byte(in.position), Msg::Silly);
  return pair;
}

}  // namespace lum
