#pragma once
// Text to number: the one reader of decimal numbers, for literals in program
// text, VAL and numeric INPUT.
#include <cstddef>
#include <cstdint>

#include "interpreter/eval/numeric_value.h"

namespace lum {

struct DecimalReadResult {
  NumericValue value;
  size_t length;  // bytes consumed; 0 unless the text starts with a digit or '.'
};

// Reads digits, an optional '.' and digits, an optional 'E' exponent, never
// looking past text + available. "Too big" for an exponent beyond range.
DecimalReadResult ReadDecimalNumber(const uint8_t* text, size_t available);

// The number VAL gives for a string: leading blanks, an optional sign, then
// a decimal number; 0 when there is none.
NumericValue ValueOfText(const uint8_t* text, size_t length);

}  // namespace lum
