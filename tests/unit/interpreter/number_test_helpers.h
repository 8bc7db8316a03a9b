/*
 * Gives the number tests short ways to build values, apply an operator by its symbol and turn
 * results into text. Text passes through ValueOfText on the way in and FormatNumber on the way
 * out, so tests using both also depend on the reader and the formatter. Raised errors become plain
 * numbers, which lets one equality check cover them.
 */
#pragma once
// Shorthands for the number tests: values from text, text from values, and
// the error a call raises.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/eval/number_reader.h"

namespace lum::test {

inline NumericValue Int(int32_t v) { return NumericValue::Integer(v); }
inline NumericValue Real(uint32_t m, uint8_t e) { return NumericValue::Real(m, e); }

inline NumericValue Num(const char* text) {
  return ValueOfText(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

inline std::string Format(NumericValue v, uint32_t word = kDefaultAtPercent) {
  uint8_t out[kFormattedNumberMax];
  int n = FormatNumber(v, word, out);
  // FormatNumber returns a length and the string is built from that, so no terminating zero is
  // needed in the buffer.
  return std::string(reinterpret_cast<char*>(out), size_t(n));
}

inline NumericValue Apply(NumericValue a, char op, NumericValue b) {
  uint8_t code = 0;
  switch (op) {
    case '*': code = op::kMultiply; break;
    case '+': code = op::kAdd; break;
    case '-': code = op::kSubtract; break;
    case '/': code = op::kDivide; break;
    case '^': code = op::kPower; break;
    case '<': code = op::kLess; break;
    case '>': code = op::kGreater; break;
    case '=': code = op::kEqual; break;
    default: ADD_FAILURE() << "operator " << op;
  }
  return ApplyOperator(code, a, b);
}

// The error number a call raises, or -1 when it returns.
inline int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const BasicError& e) {
    return e.number;
  }
  // Error numbers are bytes, so -1 cannot be mistaken for one.
  return -1;
}

}  // namespace lum::test

namespace lum {
// It sits in namespace lum, beside NumericValue, so that argument-dependent lookup finds it when
// GoogleTest prints a failing value.
inline std::ostream& operator<<(std::ostream& os, NumericValue v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "{%08X,%02X}", v.mantissa, v.exponent);
  return os << buffer;
}
}  // namespace lum
