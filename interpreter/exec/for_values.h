#pragma once
// FOR's start, limit and step values. The usual ones, a plain whole number
// or one variable, are read in place; they leave what the evaluator would
// leave for the same text: the result registers, the position on the first
// byte after the value's blanks, the same room and depth errors, and no
// Workspace byte changed (a lone operand parks nothing on the stack).
// Every other text goes to the evaluator.
#include <array>
#include <cstdint>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/factor_bytes.h"
#include "interpreter/exec/plain_numbers.h"
#include "interpreter/exec/text_scan.h"

namespace lum {

// What may follow a value read in place, after its blank: TO, STEP or the
// statement's end. The evaluator stops at each of them (none is an
// operator), and none goes on with a name or adds a suffix to one.
inline constexpr std::array<bool, 256> kPlainForValueEnds = [] {
  std::array<bool, 256> ends{};
  ends[token::kTo] = ends[token::kStep] = ends[':'] = ends[kCarriageReturn] = ends[token::kElse] = true;
  return ends;
}();

// Where a plain value's text may start: its blank, nine digits, a blank and
// its end byte at 0xFFFF at most, so that it never wraps.
constexpr uint16_t kLastPlainForValue = 0xFFFF - (kMostPlainDigits + 2);

// A plain whole number (at most nine digits) with at most one blank before
// and one after it, then one of the ends above. The evaluator's room and
// depth rules, its first checks, come once the text is known to be one.
// False, nothing changed, for any other text.
[[gnu::always_inline]] inline bool ReadPlainForNumber(Interpreter& in) {
  const uint16_t start = in.position;
  if (start > kLastPlainForValue) return false;
  const uint8_t* const base = in.ws.base();
  const uint8_t* p = base + start;
  p += *p == ' ';
  if (!IsDigit(*p)) return false;
  uint32_t value;
  p = ReadPlainDigits(p, value);
  p += *p == ' ';
  if (!kPlainForValueEnds[*p]) return false;
  CheckEvaluatorRoom(in);
  if (in.factor_depth >= kMaxFactorDepth) RaiseErrorNumber(err::kNoRoom);
  ReturnNumber(in, NumericValue::Integer(int32_t(value)));
  in.position = uint16_t(p - base);
  return true;
}

// Any other value: one variable that ReadLoneOperand reads, with the blanks
// and ends above, in place; everything else by the evaluator.
NumericValue OtherForValue(Interpreter& in);

// The value at in.position, as EvaluateNumeric reads it.
[[gnu::always_inline]] inline NumericValue ForValue(Interpreter& in) {
  return ReadPlainForNumber(in) ? in.number : OtherForValue(in);
}

}  // namespace lum
