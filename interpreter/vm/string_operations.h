#pragma once
// The string work of compiled code: what the evaluator and the string
// functions do with the StringAccumulator and the strings they push, in
// their order, from the values the instructions hand over.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/eval/numeric_value.h"

namespace lum::vm {

// The `length` bytes of text at `from` ("" there one quote when `doubled`).
void CopyLiteral(Interpreter& in, uint16_t from, uint16_t length, bool doubled);
// The pushed left string (`left` bytes) and the accumulator joined.
void Concatenate(Interpreter& in, uint8_t left);
// The accumulator pushed for a comparison by relation `code`, as the
// evaluator pushes it (the room rule before and after).
void PushForComparison(Interpreter& in, uint8_t code);
// The pushed left string (`left` bytes) against the accumulator: TRUE or FALSE.
NumericValue CompareWithPushed(Interpreter& in, uint8_t code, uint8_t left);
// STR$ (STR$~ when `hex`) of v.
void Str(Interpreter& in, NumericValue v, bool hex);
// LEFT$ (0), RIGHT$ (1), MID$ (2; 3 with a count) of the popped string;
// "Missing )" after the pop unless `bracket`.
void Cut(Interpreter& in, uint8_t cut, uint8_t count, uint8_t start, bool bracket);
// STRING$( of the accumulator's string.
void Repeat(Interpreter& in, uint8_t times);
// INSTR( of the popped string and the accumulator's first `pattern` bytes.
NumericValue Instr(Interpreter& in, uint8_t start, uint8_t pattern);

}  // namespace lum::vm
