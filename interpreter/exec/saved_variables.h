#pragma once
// SavedVariableFrames: the previous value of a formal parameter or a LOCAL
// variable, kept on the ProgramStack until ENDPROC or "=" puts it back. From
// the stack top: tag; the place's address; the exponent byte of a number or
// the length of a string; the TypeCode; then a number's four value bytes
// (high word first, then the low word) or a string's text.
#include <bit>
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/exec/variables.h"

namespace lum {

static_assert(std::endian::native == std::endian::little, "places and frames are moved as host words");

// LoadNumber and StoreNumber with a real place that does not wrap taken in
// line: parameters and LOCAL values go through these on every call. (Whole
// words, not bytes: the host keeps them low byte first, as the Workspace does.)
inline NumericValue LoadPlaceNumber(const Interpreter& in, VariableRef place) {
  if (place.type == type::kReal && place.address <= 0xFFFB) {
    const uint8_t* p = in.ws.At(place.address);
    NumericValue v;
    std::memcpy(&v.mantissa, p, 4);
    v.exponent = p[4];
    return v;
  }
  return LoadNumber(in, place);
}
// (The value in its two parts, so that the common case need not pack them.)
inline void StorePlaceNumber(Interpreter& in, VariableRef place, uint32_t mantissa, uint8_t exponent) {
  if (place.type == type::kReal && place.address <= 0xFFFB) {
    uint8_t* p = in.ws.At(place.address);
    std::memcpy(p, &mantissa, 4);
    p[4] = exponent;
    return;
  }
  StoreNumber(in, place, NumericValue{mantissa, exponent});
}
inline void StorePlaceNumber(Interpreter& in, VariableRef place, NumericValue v) {
  StorePlaceNumber(in, place, v.mantissa, v.exponent);
}

// Uses the StringAccumulator for a string place.
void PushSavedVariable(Interpreter& in, VariableRef place);

// Puts back every SavedVariableFrame on top of the stack, the last saved
// first (through the StringAccumulator for strings).
void RestoreSavedVariables(Interpreter& in);

// What LOCAL gives a place: the integer 0, or the empty string (a string
// variable keeps its allocated space).
void ClearPlace(Interpreter& in, VariableRef place);

}  // namespace lum
