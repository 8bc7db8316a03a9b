#pragma once
// Horner's rule down a decoded coefficient table, rounded at every step as
// the table's routine did, in two forms with the same bits: the general
// one, and one for the arguments whose every step has been proven, when
// compiling, to land in a known place.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "interpreter/eval/maths_constants.h"
#include "interpreter/eval/real_parts.h"
#include "interpreter/eval/real_routines.h"

namespace lum::maths {

// What is known of one step, (p.y) + c, for every y of the proven range.
struct StepProof {
  bool product_in_range = false;  // p.y has an exponent in 1..255 (and is not zero)
  bool sum_placed = false;        // the sum's place is known, as below
  bool same_sign = false;         // p.y has c's sign: the magnitudes add
  int exponent = 0;               // the sum's exponent, rounding included
  int shift = 0;                  // places the sum moves: right (a carry) when adding, left when subtracting
};

struct PolynomialProof {
  StepProof steps[8];
};

namespace proof {

// Bounds on a value, with room for every rounding and truncation of the
// real arithmetic: each is far wider than the host's own rounding of them.
struct Interval {
  double lo;
  double hi;
};

constexpr double Abs(double v) { return v < 0 ? -v : v; }
constexpr double Larger(double a, double b) { return a < b ? b : a; }
constexpr double Smaller(double a, double b) { return a < b ? a : b; }
constexpr bool HoldsZero(Interval v) { return v.lo <= 0 && v.hi >= 0; }
constexpr double LeastMagnitude(Interval v) { return Smaller(Abs(v.lo), Abs(v.hi)); }
constexpr double GreatestMagnitude(Interval v) { return Larger(Abs(v.lo), Abs(v.hi)); }

constexpr double PowerOfTwo(int n) {
  double v = 1;
  for (; n > 0; --n) v *= 2;
  for (; n < 0; ++n) v /= 2;
  return v;
}

constexpr double ValueOf(NumericValue v) {
  const double magnitude = double(v.mantissa | real::kImpliedBit) * PowerOfTwo(int(v.exponent) - 128 - 31);
  return v.mantissa & kSignBit ? -magnitude : magnitude;
}

// The exponent byte of a positive magnitude: it lies in [2^(e-128), 2^(e-127)).
constexpr int ExponentOf(double magnitude) {
  int exponent = 128;
  for (; magnitude >= 2; magnitude /= 2) ++exponent;
  for (; magnitude < 1; magnitude *= 2) --exponent;
  return exponent;
}

// The rounding of a sum or product is monotonic and within 2^-31 of the
// exact value, relative; the bounds move out by more than that.
constexpr Interval Widened(Interval v) {
  const double relative = PowerOfTwo(-30);
  return {v.lo - Abs(v.lo) * relative, v.hi + Abs(v.hi) * relative};
}

constexpr Interval Product(Interval a, Interval b) {
  const double corners[] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
  double lo = corners[0], hi = corners[0];
  for (double c : corners) lo = Smaller(lo, c), hi = Larger(hi, c);
  return Widened({lo, hi});
}

// One step, (p.y) + c, with p and y within their bounds: what is proven of
// it, and the bounds of its result.
struct StepOutcome {
  StepProof proof;
  Interval result;
};

constexpr StepOutcome Step(Interval p, Interval y, NumericValue c) {
  StepOutcome out{};
  const Interval product = Product(p, y);
  const double c_value = ValueOf(c);
  const int c_exponent = int(c.exponent);
  // Before its rounding the sum is within one place of the 48 bits below
  // c's top (the addend's truncated bits, a carry's lost bit).
  const double before_rounding = PowerOfTwo(c_exponent - 128 - 44);
  const Interval sum{c_value + product.lo - before_rounding, c_value + product.hi + before_rounding};
  out.result = Widened(sum);
  // A sum below 2^-126 may be flushed to zero by the general step.
  if (LeastMagnitude(out.result) < PowerOfTwo(-126)) out.result = {Smaller(out.result.lo, 0), Larger(out.result.hi, 0)};
  if (HoldsZero(product)) return out;
  const int least = ExponentOf(LeastMagnitude(product));
  const int greatest = ExponentOf(GreatestMagnitude(product));
  out.proof.product_in_range = least >= 1 && greatest <= 255;
  const int nearest = c_exponent - greatest, farthest = c_exponent - least;
  const bool subtracts = (product.lo < 0) != (c_value < 0);
  if (nearest < 1 || farthest > 47 || HoldsZero(sum) || (sum.lo < 0) != (c_value < 0)) return out;
  const int exponent = ExponentOf(LeastMagnitude(sum));
  // The sum and the half place its rounding may add stay below the binade's top.
  const double top = GreatestMagnitude(sum) + PowerOfTwo(exponent - 128 - 31);
  if (ExponentOf(GreatestMagnitude(sum)) != exponent || top >= PowerOfTwo(exponent - 127)) return out;
  out.proof.same_sign = !subtracts;
  out.proof.exponent = exponent;
  out.proof.shift = out.proof.same_sign ? exponent - c_exponent : c_exponent - exponent;
  out.proof.sum_placed =
      out.proof.product_in_range && out.proof.shift >= 0 && (!out.proof.same_sign || out.proof.shift <= 1);
  return out;
}

// Every y with an exponent byte from least to greatest.
constexpr PolynomialProof Prove(const Polynomial& polynomial, int least, int greatest) {
  PolynomialProof proof{};
  const Interval y{PowerOfTwo(least - 128), PowerOfTwo(greatest - 127)};
  const double c0 = ValueOf(polynomial.terms[0]);
  Interval p{c0, c0};
  for (int step = 0; step + 1 < polynomial.count; ++step) {
    const StepOutcome out = Step(p, y, polynomial.terms[step + 1]);
    proof.steps[step] = out.proof;
    p = out.result;
  }
  return proof;
}

}  // namespace proof

template <const Polynomial& kPolynomial, int kLeast, int kGreatest>
constexpr PolynomialProof kProofOf = proof::Prove(kPolynomial, kLeast, kGreatest);

// Each coefficient after the first is added as SumConstant adds a constant:
// one whose sum cannot leave the range.
constexpr bool TermsAddInRange(const Polynomial& polynomial) {
  for (int term = 1; term < polynomial.count; ++term) {
    if (polynomial.terms[term].exponent <= 48 || polynomial.terms[term].exponent >= 254) return false;
  }
  return true;
}

// c0.y + c1, then (p.y + ci) for each further term, every step the general
// product and sum. One loop for every table, out of line: the proven steps
// below take nearly every argument of the functions that have them, and
// the others (ATN, the arguments outside a proof) are rarer.
// y comes in its parts, so that the callers pass it in registers.
[[gnu::noinline, gnu::cold]] inline real::Unpacked GeneralHornerSteps(const Polynomial& polynomial, uint32_t magnitude,
                                                                     int exponent, uint32_t sign) {
  const real::Unpacked y{magnitude, exponent, sign};
  real::Unpacked p = real::Product(real::Open(polynomial.terms[0]), y);
  for (int term = 1; term < polynomial.count; ++term) {
    if (term > 1) p = real::Product(p, y);
    // Every coefficient lies far enough inside the range (TermsAddInRange).
    p = real::SumOntoLarger(p, real::Unpack(polynomial.terms[term]));
  }
  return p;
}

// p.y + c where the product lies where the proof puts it: 1 to 47 places
// below c, with the sum's sign, exponent and normalising shift known, and
// no carry out of the rounding. These are the general product's and sum's
// bits with their tests left out.
template <NumericValue kTerm, StepProof kProof>
[[gnu::always_inline]] inline real::Unpacked PlacedStep(real::Unpacked p, real::Unpacked y) {
  const real::ProductWord product = real::RoundedProductWord(p.magnitude, y.magnitude);
  // The product's exponent is p's + y's - 128 + its rise.
  const unsigned distance = unsigned(kTerm.exponent + 128 - p.exponent - y.exponent) - product.rise;
  const uint64_t large = uint64_t(real::Unpack(kTerm).magnitude) << 16;
  const uint64_t small = (uint64_t(product.magnitude) << 16) >> distance;
  const uint64_t sum = kProof.same_sign ? (large + small) >> kProof.shift : (large - small) << kProof.shift;
  if constexpr (kProof.same_sign && kProof.shift == 1) {
    return {real::RoundedMagnitude(sum), kProof.exponent, real::Unpack(kTerm).sign};
  } else {
    // large has no bits in the guard, so the guard of c +/- small moved up
    // by s places is a tie when small's low 16 - s bits are (2^15 >> s):
    // that value, and only it, is its own negative modulo 2^(16 - s).
    static_assert(kProof.shift < 16);
    const uint32_t tie = (small & (0xFFFFu >> kProof.shift)) == (0x8000u >> kProof.shift);
    return {uint32_t((sum + 0x7FFF) >> 16) | tie, kProof.exponent, real::Unpack(kTerm).sign};
  }
}

template <const Polynomial& kPolynomial, StepProof kProof, std::size_t kStep>
[[gnu::always_inline]] inline real::Unpacked ProvenStep(real::Unpacked p, real::Unpacked y) {
  constexpr NumericValue kTerm = kPolynomial.terms[kStep + 1];
  if constexpr (kProof.sum_placed) {
    return PlacedStep<kTerm, kProof>(p, y);
  } else {
    return real::SumConstant<kTerm>(kProof.product_in_range ? real::ProductInRange(p, y) : real::Product(p, y));
  }
}

template <const Polynomial& kPolynomial, int kLeast, int kGreatest, std::size_t... kStep>
[[gnu::always_inline]] inline real::Unpacked ProvenHornerSteps(real::Unpacked y, std::index_sequence<kStep...>) {
  real::Unpacked p = real::Open(kPolynomial.terms[0]);
  ((p = ProvenStep<kPolynomial, kProofOf<kPolynomial, kLeast, kGreatest>.steps[kStep], kStep>(p, y)), ...);
  return p;
}

// P(y), by the proven steps when y (not zero) has an exponent byte from
// kLeast to kGreatest.
template <const Polynomial& kPolynomial, int kLeast, int kGreatest>
real::Unpacked PolynomialValue(real::Unpacked y) {
  using Steps = std::make_index_sequence<std::size_t(kPolynomial.count - 1)>;
  static_assert(TermsAddInRange(kPolynomial));
  if (unsigned(y.exponent - kLeast) > unsigned(kGreatest - kLeast) || y.magnitude == 0) [[unlikely]] {
    return GeneralHornerSteps(kPolynomial, y.magnitude, y.exponent, y.sign);
  }
  return ProvenHornerSteps<kPolynomial, kLeast, kGreatest>(y, Steps());
}

// P(y) by the proven steps of two ranges, kLeast to kSplit - 1 and kSplit
// to kGreatest, for a table whose steps are proven over one and not the
// other.
template <const Polynomial& kPolynomial, int kLeast, int kSplit, int kGreatest>
real::Unpacked PolynomialValue(real::Unpacked y) {
  if (y.exponent < kSplit) return PolynomialValue<kPolynomial, kLeast, kSplit - 1>(y);
  return PolynomialValue<kPolynomial, kSplit, kGreatest>(y);
}

// P(y) by the general steps alone, for any y.
template <const Polynomial& kPolynomial>
real::Unpacked PolynomialValue(real::Unpacked y) {
  static_assert(TermsAddInRange(kPolynomial));
  return GeneralHornerSteps(kPolynomial, y.magnitude, y.exponent, y.sign);
}

// The arguments of Horner's rule whose steps are proven (above), by
// exponent byte: from 2^-24, below which the products fall too far under
// the constants, up to SIN and COS's r^2 < (pi/4)^2 and EXP's r < ln 2,
// both below 1, and LN's z^2 < 0.0295, below 1/32. The rest (and the
// steps no proof covers) take the general steps. EXP's table has one step
// that no proof over the whole range covers below 1/2 and another above,
// so it has two ranges.
constexpr int kProvenFrom = 128 - 24;
constexpr int kProvenBelowOne = 127;
constexpr int kProvenFromOneHalf = 127;
constexpr int kProvenBelowOneThirtySecond = 122;

}  // namespace lum::maths
