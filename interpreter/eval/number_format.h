#pragma once
// Number to text, steered by a four-byte format word (the layout of @%):
// byte 0 field width (applied by PRINT, ignored here), byte 1 digit count,
// byte 2 layout (bit 0 E, else bit 1 F, else G), byte 3 the STR$ switch.
#include <cstdint>

#include "interpreter/eval/numeric_value.h"

namespace lum {

// The longest text FormatNumber writes: sixteen characters at most unless a
// G digit count above ten lets fixed notation run to the 39 digits of the
// largest real.
constexpr int kFormattedNumberMax = 40;
constexpr uint32_t kDefaultAtPercent = 0x0000090A;
constexpr uint32_t kDefaultStrFormat = 0x000009F6;

// Writes the text of v into out (room for kFormattedNumberMax bytes) and
// returns its length.
int FormatNumber(NumericValue v, uint32_t format_word, uint8_t* out);

// The format word STR$ uses: @% when its byte 3 is set, else the fixed word.
constexpr uint32_t StrFormatWord(uint32_t at_percent, uint32_t fixed_word) {
  return (at_percent >> 24) != 0 ? at_percent : fixed_word;
}

// The text of STR$~: upper-case hexadecimal, no leading zeros, at least one
// digit (out needs 8 bytes). Returns the length.
int FormatHex(uint32_t value, uint8_t* out);

}  // namespace lum
