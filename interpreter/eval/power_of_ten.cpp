// Powers of ten by repeated multiplication. Number conversion prints what
// these rounded steps give, so they are computed by the steps, never taken
// from decimal constants: the chain is run once, at compile time, and its
// results are kept.
#include "interpreter/eval/power_of_ten.h"

#include <array>
#include <cstddef>

#include "interpreter/core/errors.h"
#include "interpreter/eval/real_parts.h"

namespace lum {

using real::kImpliedBit;

namespace {

struct Step {
  uint32_t magnitude;
  int exponent;
};

// One multiplication by ten: the mantissa plus a quarter of itself, the
// exponent up by three, or by four when the sum needs a 33rd bit. The
// exponent may pass 255 here; the caller decides that it is too big.
constexpr Step TimesTen(Step s) {
  uint64_t sum = uint64_t(s.magnitude) + (s.magnitude >> 2);
  uint32_t last_out = (s.magnitude >> 1) & 1;
  int exponent = s.exponent + 3;
  if (sum >> 32) {
    last_out = uint32_t(sum & 1);
    sum >>= 1;
    exponent += 1;
  }
  sum += last_out;
  if (sum >> 32) {
    sum >>= 1;
    exponent += 1;
  }
  return {uint32_t(sum), exponent};
}

// 10^0 up to the last power within the real range.
constexpr int kLargestPower = 38;

constexpr std::array<NumericValue, kLargestPower + 1> BuildPowers() {
  std::array<NumericValue, kLargestPower + 1> powers{};
  Step s{kImpliedBit, 128};
  for (int n = 0; n <= kLargestPower; ++n) {
    powers[std::size_t(n)] = {s.magnitude & ~kImpliedBit, uint8_t(s.exponent)};
    s = TimesTen(s);
  }
  return powers;
}

constexpr std::array<NumericValue, kLargestPower + 1> kPowers = BuildPowers();

// The chain ends where the next step leaves the range, and every step fits.
constexpr bool ChainEndsAtTheRange() {
  Step s{kImpliedBit, 128};
  for (int n = 0; n < kLargestPower; ++n) {
    s = TimesTen(s);
    if (s.exponent > 255) return false;
  }
  return TimesTen(s).exponent > 255;
}
static_assert(ChainEndsAtTheRange());

// For each exponent byte, the first n whose power's exponent byte exceeds
// it (kLargestPower + 1 where none does), so that number output finds its
// scaling power at once.
constexpr std::array<uint8_t, 256> BuildFirstPowersAbove() {
  std::array<uint8_t, 256> first{};
  for (int target = 0; target < 256; ++target) {
    int n = 0;
    while (n <= kLargestPower && kPowers[std::size_t(n)].exponent <= target) ++n;
    first[std::size_t(target)] = uint8_t(n);
  }
  return first;
}

constexpr std::array<uint8_t, 256> kFirstPowerAbove = BuildFirstPowersAbove();

}  // namespace

NumericValue PowerOfTen(int n) {
  if (n > kLargestPower) RaiseErrorNumber(err::kTooBig);
  return kPowers[std::size_t(n < 0 ? 0 : n)];
}

PowerOfTenStep PowerOfTenAbove(int target_exponent) {
  const int n = target_exponent < 0     ? 0
                : target_exponent > 255 ? kLargestPower + 1
                                        : kFirstPowerAbove[std::size_t(target_exponent)];
  if (n > kLargestPower) RaiseErrorNumber(err::kTooBig);
  return {kPowers[std::size_t(n)], n};
}

}  // namespace lum
