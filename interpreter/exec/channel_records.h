#pragma once
// The record form of PRINT#, INPUT# and READ#: a number is its five memory
// bytes (value least significant first, then the exponent byte), a string is
// its characters and a carriage return. No type marker, no separator.
#include <cstdint>

#include "interpreter/core/interpreter.h"

namespace lum {

// PRINT# and INPUT# (READ# is the same statement), entered at the "#".
void PrintToChannel(Interpreter& in);
void InputFromChannel(Interpreter& in);

// The evaluator's current result, in record form.
void WriteRecord(Interpreter& in, uint16_t channel);

NumericValue ReadNumberRecord(Interpreter& in, uint16_t channel);
// Into the StringAccumulator; returns the length. 256 bytes without a
// carriage return give the empty string.
uint8_t ReadStringRecord(Interpreter& in, uint16_t channel);

}  // namespace lum
