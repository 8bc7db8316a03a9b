#pragma once
// RND's generator: a 33-bit shift register kept in the five RandomState bytes
// (bytes 0-3 the word R, bit 0 of byte 4 the 33rd bit; bits 1-7 of byte 4
// belong to nobody and are kept).
#include <cstdint>

#include "interpreter/eval/numeric_value.h"

namespace lum {

// RND without a bracket: advance, return R as a signed integer.
NumericValue Rnd(uint8_t* state);
// RND(n), n already evaluated (RealToInteger is applied here).
NumericValue Rnd(uint8_t* state, NumericValue n);

// The generator itself, for tests and RUN's seeding.
void AdvanceRandomState(uint8_t* state);
NumericValue RandomFraction(const uint8_t* state);

}  // namespace lum
