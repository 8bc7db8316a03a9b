// RND's 33-bit feedback shift register, kept in the RandomState bytes.
#include "interpreter/eval/random.h"

#include <bit>

#include "interpreter/eval/arithmetic.h"

namespace lum {

void AdvanceRandomState(uint8_t* state) {
  uint32_t r = uint32_t(LoadInteger4(state));
  uint32_t c = state[4] & 1;
  for (int step = 0; step < 32; ++step) {
    // Both taps are read before the shift, and the new bit waits in c for one step, so 32 steps
    // replace all of R.
    uint32_t feedback = ((r >> 31) ^ (r >> 18)) & 1;
    r = (r << 1) | c;
    c = feedback;
  }
  StoreInteger4(state, int32_t(r));
  state[4] = uint8_t((state[4] & 0xFE) | c);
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
  // Truncates toward zero, so -0.5 takes the n == 0 path and does not reseed.
  int32_t n = RealToInteger(argument);
  if (n < 0) {
    StoreInteger4(state, n);
    state[4] = 1;
    return NumericValue::Integer(n);
  }
  // The state is not advanced, so repeated calls give the same fraction.
  if (n == 0) return RandomFraction(state);
  AdvanceRandomState(state);
  NumericValue fraction = RandomFraction(state);
  if (n == 1) return fraction;
  // With n = 6 and fraction 0.5 the product 3 becomes 4.
  return NumericValue::Integer(RealToInteger(ApplyOperator(op::kMultiply, NumericValue::Integer(n), fraction)) + 1);
}

}  // namespace lum
