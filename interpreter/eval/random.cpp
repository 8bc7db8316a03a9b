// RND's 33-bit feedback shift register, kept in the RandomState bytes.
#include "interpreter/eval/random.h"

#include <bit>

#include "interpreter/eval/arithmetic.h"

namespace lum {

// The register as one 33-bit word t = R.2 + C: each step shifts t left one
// place and brings in bit 32 EOR bit 19. Of the 32 bits that thirty-two
// steps bring in, the first twenty come from the old word alone (bit 32 - i
// EOR bit 19 - i for step i) and the last twelve from the old word and the
// first twelve new bits, so two word operations do all the steps.
void AdvanceRandomState(uint8_t* state) {
  const uint32_t r = uint32_t(LoadInteger4(state));
  const uint32_t c = state[4] & 1;
  const uint64_t t = uint64_t(r) << 1 | c;
  const uint32_t first = uint32_t((t >> 13) ^ t) << 12;
  const uint32_t incoming = first | (uint32_t((t >> 1) ^ (first >> 20)) & 0xFFF);
  // After the steps the old C is R's top bit and the newest bit is C.
  StoreInteger4(state, int32_t(c << 31 | incoming >> 1));
  state[4] = uint8_t((state[4] & 0xFE) | (incoming & 1));
}

// R with its halves exchanged, as a fraction of 2^32.
NumericValue RandomFraction(const uint8_t* state) {
  uint32_t r = uint32_t(LoadInteger4(state));
  uint32_t w = (r << 16) | (r >> 16);
  // Zero has no leading one to normalise, and its shift of 32 would be undefined.
  if (w == 0) return kZero;
  int shift = std::countl_zero(w);
  // For w = 0x80000000 the shift is 0 and the exponent 127, which is 0.5.
  return {(w << shift) & 0x7FFFFFFFu, uint8_t(127 - shift)};
}

NumericValue Rnd(uint8_t* state) {
  AdvanceRandomState(state);
  return NumericValue::Integer(LoadInteger4(state));
}

NumericValue Rnd(uint8_t* state, NumericValue argument) {
  const int32_t n = argument.is_integer() ? argument.integer() : RealToInteger(argument);
  if (n < 0) {
    StoreInteger4(state, n);
    state[4] = 1;
    return NumericValue::Integer(n);
  }
  if (n == 0) return RandomFraction(state);
  AdvanceRandomState(state);
  NumericValue fraction = RandomFraction(state);
  if (n == 1) return fraction;
  return NumericValue::Integer(RealToInteger(ApplyOperator(op::kMultiply, NumericValue::Integer(n), fraction)) + 1);
}

}  // namespace lum
