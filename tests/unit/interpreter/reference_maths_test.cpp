// The guard on the tuned number code: every operator, conversion, maths
// function, power of ten and number text, run on millions of random and
// edge-case operands by the live code and by the frozen copy in
// reference_maths.h, must give the same bits or raise the same error.
// LUM_REFERENCE_ROUNDS scales the operand counts (default 1).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/maths.h"
#include "interpreter/eval/maths_constants.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/eval/number_reader.h"
#include "interpreter/eval/polynomial.h"
#include "interpreter/eval/power_of_ten.h"
#include "interpreter/eval/random.h"
#include "reference_maths.h"

namespace lum::test {
namespace {

namespace ref = lum::reference;

// A value or the number of the error raised instead.
struct Outcome {
  uint32_t mantissa = 0;
  uint8_t exponent = 0;
  int error = -1;
  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o) {
  char text[48];
  if (o.error >= 0) {
    std::snprintf(text, sizeof text, "error %d", o.error);
  } else {
    std::snprintf(text, sizeof text, "%08X,%02X", o.mantissa, o.exponent);
  }
  return text;
}

std::string Describe(NumericValue v) { return Describe(Outcome{v.mantissa, v.exponent, -1}); }

template <typename F>
Outcome Capture(F&& f) {
  try {
    auto v = f();
    return {v.mantissa, v.exponent, -1};
  } catch (const BasicError& e) {
    return {0, 0, e.number};
  }
}

ref::NumericValue Frozen(NumericValue v) { return {v.mantissa, v.exponent}; }

long Rounds() {
  const char* text = std::getenv("LUM_REFERENCE_ROUNDS");
  long n = text ? std::atol(text) : 1;
  return n > 0 ? n : 1;
}

// Operands that reach every path: small and extreme integers, reals over the
// whole exponent range, reals near 1, whole reals, and the mantissas next to
// the rounding and carry boundaries.
class OperandSource {
 public:
  explicit OperandSource(uint32_t seed) : engine_(seed) {}

  NumericValue Any() {
    switch (Pick(10)) {
      case 0: return NumericValue::Integer(int32_t(Pick(41)) - 20);
      case 1: return NumericValue::Integer(int32_t(engine_()));
      case 2: return EdgeInteger();
      case 3: return Real(uint8_t(1 + Pick(255)));
      case 4: return Real(uint8_t(0x80 - 40 + Pick(81)));
      case 5: return EdgeMantissa(uint8_t(0x70 + Pick(0x40)));
      case 6: return WholeReal();
      case 7: return EdgeMantissa(uint8_t(1 + Pick(255)));
      default: return Real(uint8_t(0x80 - 8 + Pick(17)));
    }
  }

  // Arguments for the maths functions: mostly where they are defined and
  // their reductions matter, some anywhere.
  NumericValue MathsArgument() {
    switch (Pick(6)) {
      case 0: return Any();
      case 1: return NumericValue::Integer(int32_t(Pick(4000001)) - 2000000);
      case 2: return EdgeMantissa(uint8_t(0x60 + Pick(0x40)));
      default: return Real(uint8_t(0x60 + Pick(0x40)));
    }
  }

  // A real with a random mantissa and sign.
  NumericValue Real(uint8_t exponent) { return {uint32_t(engine_()), exponent}; }

  uint32_t Pick(uint32_t n) { return uint32_t(engine_() % n); }
  uint32_t Word() { return uint32_t(engine_()); }

 private:
  NumericValue EdgeInteger() {
    static constexpr int32_t kEdges[] = {0, 1, -1, 2, -2, 46340, 46341, -46341, 65535, 65536, -65536, 32768,
                                         0x7FFFFFFF, -0x7FFFFFFF, int32_t(0x80000000), 0x40000000, -0x40000000,
                                         1000000, 3500000, 999999999};
    return NumericValue::Integer(kEdges[Pick(std::size(kEdges))]);
  }

  NumericValue EdgeMantissa(uint8_t exponent) {
    static constexpr uint32_t kMantissas[] = {0x00000000, 0x7FFFFFFF, 0x7FFFFFFE, 0x00000001, 0x40000000,
                                              0x3FFFFFFF, 0x00008000, 0x00007FFF, 0x7FFF8000, 0x7FFFFF00,
                                              0x490FDAA2, 0x317217F8, 0x3504F333, 0x3504F332, 0x5413CCD0,
                                              0x1A82799A, 0x00010000, 0x0000FFFF};
    uint32_t m = kMantissas[Pick(std::size(kMantissas))];
    if (Pick(4) == 0) m ^= 1u << Pick(16);
    return {m | (Pick(2) ? kSignBit : 0), exponent};
  }

  // A whole number held as a real (the integral-power and INT paths).
  NumericValue WholeReal() {
    uint8_t exponent = uint8_t(0x80 + Pick(40));
    int fraction_bits = 159 - exponent;
    uint32_t m = uint32_t(engine_());
    if (fraction_bits > 0 && fraction_bits < 32) m &= ~((1u << fraction_bits) - 1) | kSignBit;
    return {m, exponent};
  }

  std::mt19937 engine_;
};

// One function on x, live and frozen; a difference is counted and reported.
template <typename Live, typename Old>
void ExpectSame(const char* what, NumericValue x, Live live, Old old, long& mismatches) {
  Outcome now = Capture([&] { return live(x); });
  Outcome before = Capture([&] { return old(Frozen(x)); });
  if (!(now == before)) {
    ++mismatches;
    ADD_FAILURE() << what << "(" << Describe(x) << "): " << Describe(now) << ", was " << Describe(before);
  }
}

template <typename Live, typename Old>
void ExpectSameOnOperands(const char* what, long count, OperandSource& source, NumericValue (OperandSource::*make)(),
                          Live live, Old old) {
  long mismatches = 0;
  for (long i = 0; i < count && mismatches < 5; ++i) ExpectSame(what, (source.*make)(), live, old, mismatches);
}

TEST(ReferenceMathsTest, EveryOperatorGivesTheSameBits) {
  OperandSource source(11);
  const long count = 250000 * Rounds();
  for (uint8_t code = 0; code < 16; ++code) {
    long mismatches = 0;
    for (long i = 0; i < count && mismatches < 5; ++i) {
      NumericValue a = source.Any(), b = source.Any();
      // Powers with huge integral exponents take the 32-step loop; keep the
      // base near 1 now and then so that the loop does not just overflow.
      if (code == op::kPower && source.Pick(3) == 0) a = source.Real(uint8_t(0x7F + source.Pick(2)));
      Outcome now = Capture([&] { return ApplyOperator(code, a, b); });
      // The routine compiled code calls for the operator.
      Outcome by_routine = Capture([&] { return kOperatorRoutines[code](a, b); });
      Outcome before = Capture([&] { return ref::ApplyOperator(code, Frozen(a), Frozen(b)); });
      if (!(now == before) || !(by_routine == before)) {
        ++mismatches;
        ADD_FAILURE() << "operator " << int(code) << " on " << Describe(a) << ", " << Describe(b) << ": "
                      << Describe(now) << " (by the routine " << Describe(by_routine) << "), was " << Describe(before);
      }
    }
  }
}

TEST(ReferenceMathsTest, RealRoutinesByNameGiveTheSameBits) {
  OperandSource source(12);
  const long count = 1000000 * Rounds();
  long mismatches = 0;
  for (long i = 0; i < count && mismatches < 5; ++i) {
    // The routines by name take reals or the integer zero.
    NumericValue a = IntegerToReal(source.Any()), b = IntegerToReal(source.Any());
    if (source.Pick(16) == 0) a = kZero;
    if (source.Pick(16) == 0) b = kZero;
    const Outcome pairs[][2] = {
        {Capture([&] { return RealAdd(a, b); }), Capture([&] { return ref::RealAdd(Frozen(a), Frozen(b)); })},
        {Capture([&] { return RealSubtract(a, b); }),
         Capture([&] { return ref::RealSubtract(Frozen(a), Frozen(b)); })},
        {Capture([&] { return RealMultiply(a, b); }),
         Capture([&] { return ref::RealMultiply(Frozen(a), Frozen(b)); })},
        {Capture([&] { return RealDivide(a, b); }),
         Capture([&] { return ref::RealDivide(Frozen(a), Frozen(b)); })},
        {Outcome{0, 0, RealCompare(a, b)}, Outcome{0, 0, ref::RealCompare(Frozen(a), Frozen(b))}},
    };
    for (int k = 0; k < 5; ++k) {
      if (!(pairs[k][0] == pairs[k][1])) {
        ++mismatches;
        ADD_FAILURE() << "routine " << k << " on " << Describe(a) << ", " << Describe(b) << ": "
                      << Describe(pairs[k][0]) << ", was " << Describe(pairs[k][1]);
      }
    }
  }
}

TEST(ReferenceMathsTest, ConversionsGiveTheSameBits) {
  OperandSource source(13);
  const long count = 1000000 * Rounds();
  ExpectSameOnOperands("IntegerToReal", count, source, &OperandSource::Any, IntegerToReal,
                       [](ref::NumericValue x) { return ref::IntegerToReal(x); });
  ExpectSameOnOperands("Negate", count, source, &OperandSource::Any, Negate,
                       [](ref::NumericValue x) { return ref::Negate(x); });
  ExpectSameOnOperands(
      "RealToInteger", count, source, &OperandSource::Any,
      [](NumericValue x) { return NumericValue::Integer(RealToInteger(x)); },
      [](ref::NumericValue x) { return ref::NumericValue::Integer(ref::RealToInteger(x)); });
}

TEST(ReferenceMathsTest, EveryMathsFunctionGivesTheSameBits) {
  struct Function {
    const char* name;
    NumericValue (*live)(NumericValue);
    ref::NumericValue (*old)(ref::NumericValue);
  };
  const Function functions[] = {
      {"SQR", Sqr, ref::Sqr}, {"LN", Ln, ref::Ln},       {"LOG", Log, ref::Log}, {"EXP", Exp, ref::Exp},
      {"SIN", Sin, ref::Sin}, {"COS", Cos, ref::Cos},    {"TAN", Tan, ref::Tan}, {"ATN", Atn, ref::Atn},
      {"ASN", Asn, ref::Asn}, {"ACS", Acs, ref::Acs},    {"DEG", Deg, ref::Deg}, {"RAD", Rad, ref::Rad},
      {"SGN", Sgn, ref::Sgn}, {"ABS", Abs, ref::Abs},    {"INT", Int, ref::Int},
  };
  OperandSource source(14);
  const long count = 200000 * Rounds();
  for (const Function& f : functions) {
    ExpectSameOnOperands(f.name, count, source, &OperandSource::MathsArgument, f.live, f.old);
    // ASN and ACS are defined on [-1, 1] only: most random reals miss it.
    if (f.live == Asn || f.live == Acs) {
      ExpectSameOnOperands(
          f.name, count, source, &OperandSource::MathsArgument,
          [&](NumericValue x) { return f.live({x.mantissa, 0x7F}); },
          [&](ref::NumericValue x) { return f.old({x.mantissa, 0x7F}); });
    }
  }
}

// The Horner steps add each coefficient by a routine of its own; it must
// give the general sum's bits for every addend: every exponent byte, both
// signs, zero, mantissas next to the rounding ties.
template <const maths::Polynomial& kPolynomial, std::size_t... kTerm>
void ExpectSumsOfCoefficients(const char* table, OperandSource& source, long count, std::index_sequence<kTerm...>) {
  (
      [&] {
        constexpr NumericValue c = kPolynomial.terms[kTerm];
        long mismatches = 0;
        for (long i = 0; i < count && mismatches < 5; ++i) {
          NumericValue a = i % 3 == 0 ? source.Real(uint8_t(c.exponent - 50 + source.Pick(53)))
                           : i % 3 == 1 ? source.Real(uint8_t(1 + source.Pick(255)))
                                        : IntegerToReal(source.Any());
          if (i % 7 == 0) a.mantissa = (a.mantissa & ~0xFFFFu) | 0x8000u;  // a tie when shifted 16 places
          if (i % 11 == 0) a = kZero;
          real::Unpacked unpacked = real::Open(a);
          // A zero product keeps whatever exponent and sign it was given.
          if (i % 13 == 0) unpacked = {0, int(c.exponent) - int(source.Pick(60)), source.Pick(2) ? kSignBit : 0};
          if (i % 13 == 0) a = kZero;
          Outcome now = Capture([&] { return real::Close(real::SumConstant<c>(unpacked)); });
          Outcome before = Capture([&] { return ref::RealAdd(Frozen(a), Frozen(c)); });
          if (!(now == before)) {
            ++mismatches;
            ADD_FAILURE() << table << " term " << kTerm << ": " << Describe(a) << " + " << Describe(c) << ": "
                          << Describe(now) << ", was " << Describe(before);
          }
        }
      }(),
      ...);
}

template <const maths::Polynomial& kPolynomial>
void ExpectSumsOfCoefficients(const char* table, OperandSource& source, long count) {
  ExpectSumsOfCoefficients<kPolynomial>(table, source, count,
                                        std::make_index_sequence<std::size_t(kPolynomial.count)>());
}

TEST(ReferenceMathsTest, SumsOfEveryCoefficientGiveTheSameBits) {
  OperandSource source(17);
  const long count = 100000 * Rounds();
  ExpectSumsOfCoefficients<maths::kSinePolynomial>("sine", source, count);
  ExpectSumsOfCoefficients<maths::kCosinePolynomial>("cosine", source, count);
  ExpectSumsOfCoefficients<maths::kExponentialPolynomial>("exponential", source, count);
  ExpectSumsOfCoefficients<maths::kLogarithmPolynomial>("logarithm", source, count);
  ExpectSumsOfCoefficients<maths::kArctangentPolynomial>("arctangent", source, count);
}

// Horner's rule takes its proven steps (polynomial.h) for the arguments
// whose exponent byte lies in the proof's range (or ranges), and the
// general steps elsewhere: both must give the frozen routine's bits. Every exponent byte
// from one below the range to one above it, with the mantissas at both
// ends of each (where the bounds of the proof are reached) and random ones.
template <const maths::Polynomial& kPolynomial, int kLeast, int... kBounds>
void ExpectProvenPolynomial(const char* name, const ref::maths::Coefficient* table, OperandSource& source,
                            long count) {
  static constexpr uint32_t kEnds[] = {0x80000000u, 0x80000001u, 0x80008000u, 0xBFFFFFFFu,
                                       0xC0000000u, 0xFFFF7FFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
  long mismatches = 0;
  const auto expect = [&](uint32_t magnitude, int exponent) {
    const real::Unpacked y{magnitude, exponent, 0};
    Outcome now = Capture([&] { return real::Close(maths::PolynomialValue<kPolynomial, kLeast, kBounds...>(y)); });
    Outcome before = Capture([&] { return ref::PolynomialValue(table, Frozen(real::Close(y))); });
    if (!(now == before) && ++mismatches <= 5) {
      ADD_FAILURE() << name << "(" << Describe(real::Close(y)) << "): " << Describe(now) << ", was "
                    << Describe(before);
    }
  };
  constexpr int kBound[] = {kBounds...};
  constexpr int kGreatest = kBound[sizeof...(kBounds) - 1];
  for (int exponent = kLeast - 1; exponent <= kGreatest + 1; ++exponent) {
    for (uint32_t magnitude : kEnds) expect(magnitude, exponent);
    for (long i = 0; i < count; ++i) expect(source.Word() | real::kImpliedBit, exponent);
  }
}

TEST(ReferenceMathsTest, ProvenHornerStepsGiveTheSameBits) {
  OperandSource source(23);
  const long count = 20000 * Rounds();
  using maths::kProvenBelowOne, maths::kProvenBelowOneThirtySecond, maths::kProvenFrom;
  ExpectProvenPolynomial<maths::kSinePolynomial, kProvenFrom, kProvenBelowOne>("sine", ref::maths::kSineTable,
                                                                               source, count);
  ExpectProvenPolynomial<maths::kCosinePolynomial, kProvenFrom, kProvenBelowOne>("cosine", ref::maths::kCosineTable,
                                                                                 source, count);
  ExpectProvenPolynomial<maths::kExponentialPolynomial, kProvenFrom, kProvenBelowOne>(
      "exponential", ref::maths::kExponentialTable, source, count);
  ExpectProvenPolynomial<maths::kExponentialPolynomial, kProvenFrom, maths::kProvenFromOneHalf, kProvenBelowOne>(
      "exponential in two ranges", ref::maths::kExponentialTable, source, count);
  ExpectProvenPolynomial<maths::kLogarithmPolynomial, kProvenFrom, kProvenBelowOneThirtySecond>(
      "logarithm", ref::maths::kLogarithmTable, source, count);
}

// A difference one or two places apart normalises by its own test (one
// bit two or more places apart, a count of leading zeros one place apart):
// the smallest and largest magnitudes on both sides, and the smaller's
// low bits chosen so that the guard after the shift is a tie, just above
// or just below one, at distances 1 to 3 and both signs.
TEST(ReferenceMathsTest, DifferencesNextToTheNormalisingPlaceGiveTheSameBits) {
  OperandSource source(21);
  static constexpr uint32_t kLarger[] = {0x80000000u, 0x80000001u, 0xBFFFFFFFu,
                                         0xC0000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};
  static constexpr uint32_t kSmaller[] = {0x80000000u, 0x80000001u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xC0000000u};
  long mismatches = 0;
  for (int i = 0; i < 20000 * Rounds() && mismatches < 5; ++i) {
    const unsigned distance = 1 + unsigned(i % 3);
    const uint32_t larger =
        i % 4 == 0 ? source.Word() | real::kImpliedBit : kLarger[source.Pick(std::size(kLarger))];
    uint32_t smaller = i % 5 == 0 ? source.Word() | real::kImpliedBit : kSmaller[source.Pick(std::size(kSmaller))];
    // The bits the shift moves into the guard's top: a tie, one above, one below.
    const uint32_t shifted_out = (1u << distance) - 1;
    static constexpr uint32_t kGuardTops[] = {1u, 3u, 0u};
    if (i % 7 < 3) smaller = (smaller & ~shifted_out) | (kGuardTops[i % 7] & shifted_out);
    const int exponent = 0x60 + int(source.Pick(0x40));
    const uint32_t sign = source.Pick(2) ? kSignBit : 0;
    const real::Unpacked a{smaller, exponent - int(distance), sign ^ kSignBit};
    const real::Unpacked b{larger, exponent, sign};
    const NumericValue a_packed = real::Close(a), b_packed = real::Close(b);
    Outcome now = Capture([&] { return real::Close(real::SumOntoLarger(a, b)); });
    Outcome before = Capture([&] { return ref::RealAdd(Frozen(a_packed), Frozen(b_packed)); });
    if (!(now == before)) {
      ++mismatches;
      ADD_FAILURE() << Describe(a_packed) << " + " << Describe(b_packed) << ": " << Describe(now) << ", was "
                    << Describe(before);
    }
  }
}

// LN builds m - 1 and m + 1 from the fraction bits: every exponent byte,
// fractions next to sqrt 2 (where m moves one place down), next to 0 and to
// the top (where m - 1 has few bits), odd and even last bits.
TEST(ReferenceMathsTest, LnOverEveryExponentAndTheReductionBoundary) {
  OperandSource source(18);
  const long count = 20000 * Rounds();
  long mismatches = 0;
  for (long i = 0; i < count && mismatches < 5; ++i) {
    uint32_t fraction;
    switch (i % 5) {
      case 0: fraction = maths::kSqrt2Fraction + source.Pick(257) - 128; break;
      case 1: fraction = source.Pick(1024); break;
      case 2: fraction = 0x7FFFFFFFu - source.Pick(1024); break;
      case 3: fraction = source.Word() >> source.Pick(31) & 0x7FFFFFFFu; break;
      default: fraction = source.Word() & 0x7FFFFFFFu; break;
    }
    for (int exponent = 1; exponent <= 255 && mismatches < 5; ++exponent) {
      ExpectSame("LN", {fraction, uint8_t(exponent)}, Ln, ref::Ln, mismatches);
    }
  }
}

// SIN, COS and EXP reduce by pi/4 and ln 2: arguments a few units from
// the multiples of them, where the remainder is tiny or just short of the
// constant, both signs, up to and past the largest arguments allowed.
TEST(ReferenceMathsTest, SinCosExpNextToTheirReductionBoundaries) {
  struct Function {
    const char* name;
    NumericValue (*live)(NumericValue);
    ref::NumericValue (*old)(ref::NumericValue);
    double step;
    double largest_multiple;
  };
  const Function functions[] = {
      {"SIN", Sin, ref::Sin, M_PI / 4, 0x1p26},
      {"COS", Cos, ref::Cos, M_PI / 4, 0x1p26},
      {"EXP", Exp, ref::Exp, M_LN2, 140},
  };
  OperandSource source(19);
  const long count = 40000 * Rounds();
  for (const Function& f : functions) {
    long mismatches = 0;
    for (long i = 0; i < count && mismatches < 5; ++i) {
      const double multiple = i % 2 ? double(source.Pick(64)) : std::floor(std::ldexp(f.largest_multiple, -int(source.Pick(30))));
      const double value = multiple * f.step;
      if (value == 0) continue;
      int exponent;
      const double fraction = std::frexp(value, &exponent);  // [0.5, 1)
      const uint32_t mantissa = uint32_t(std::ldexp(fraction, 32)) + source.Pick(9) - 4;
      if (!(mantissa & kSignBit) || exponent + 128 > 255) continue;
      const NumericValue x{(mantissa & ~kSignBit) | (source.Pick(2) ? kSignBit : 0), uint8_t(exponent + 128)};
      ExpectSame(f.name, x, f.live, f.old, mismatches);
    }
  }
}

// LN keeps its last result by argument: arguments drawn from a small pool,
// so that most repeat the one before or the one before that, with errors,
// integers and the equal reals, reals that differ only in the exponent,
// and powers (which take LN of the base) between them.
// The reals nearest to multiples of a reduction constant k: those whose
// 48-bit mantissa, moved up by their places above k, leaves a remainder
// below `within` or above k - `within`. For each remainder r the quotient
// is fixed modulo 2^(16 + places) (the low bits of m.2^(16 + places) are
// zero and k is odd), which leaves at most one mantissa.
std::vector<NumericValue> NearestToMultiples(const maths::WideConstant& k, uint64_t within) {
  using Wide = unsigned __int128;
  std::vector<NumericValue> found;
  for (int places = 0; places <= 30; ++places) {
    const int t = 16 + places;
    const Wide modulus = Wide(1) << t;
    Wide inverse = k.mantissa;  // k^-1 modulo 2^t by Newton's iteration
    for (int i = 0; i < 7; ++i) inverse = (inverse * (2 - k.mantissa * inverse)) % modulus;
    const Wide least = ((Wide(1) << (31 + t)) + k.mantissa - 1) / k.mantissa;
    const Wide greatest = ((Wide(1) << (32 + t)) - 1) / k.mantissa;
    const auto take = [&](Wide remainder, bool below) {
      // q.k + r (or q.k - r) = m.2^t: q is -r/k (or r/k) modulo 2^t.
      const Wide q0 = ((below ? remainder : modulus - remainder % modulus) * inverse) % modulus;
      for (Wide q = q0 + (least > q0 ? (least - q0 + modulus - 1) / modulus * modulus : 0); q <= greatest; q += modulus) {
        const Wide n = below ? q * k.mantissa - remainder : q * k.mantissa + remainder;
        const uint32_t mantissa = uint32_t(n >> t);
        EXPECT_TRUE((n & (modulus - 1)) == 0 && (n >> t) == mantissa && (mantissa & kSignBit)) << places;
        found.push_back({mantissa & ~kSignBit, uint8_t(k.exponent + places)});
      }
    };
    for (uint64_t r = 1; r < within; ++r) take(r, false), take(r, true);
  }
  return found;
}

// SIN, COS and EXP reduce their arguments by one multiplication and a
// correction; these arguments, nearest to the multiples of pi/4 and ln 2 of
// every place count the functions take, are where a quotient estimate one
// short or a remainder off by k would show.
TEST(ReferenceMathsTest, SinCosExpNearestToMultiplesGiveTheSameBits) {
  const std::vector<NumericValue> quarter_pi = NearestToMultiples(maths::kWideQuarterPi, 1 << 16);
  const std::vector<NumericValue> ln2 = NearestToMultiples(maths::kWideLn2, 1 << 16);
  EXPECT_GT(quarter_pi.size(), 30u);
  EXPECT_GT(ln2.size(), 30u);
  long mismatches = 0;
  for (const NumericValue magnitude : quarter_pi) {
    for (const NumericValue x : {magnitude, NumericValue{magnitude.mantissa | kSignBit, magnitude.exponent}}) {
      ExpectSame("SIN", x, Sin, ref::Sin, mismatches);
      ExpectSame("COS", x, Cos, ref::Cos, mismatches);
    }
  }
  for (const NumericValue magnitude : ln2) {
    for (const NumericValue x : {magnitude, NumericValue{magnitude.mantissa | kSignBit, magnitude.exponent}}) {
      ExpectSame("EXP", x, Exp, ref::Exp, mismatches);
    }
  }
}

TEST(ReferenceMathsTest, LnAndPowersOfRepeatedArgumentsGiveTheSameBits) {
  OperandSource source(20);
  NumericValue pool[8];
  for (NumericValue& v : pool) v = source.MathsArgument();
  pool[0] = NumericValue::Integer(7);
  pool[1] = IntegerToReal(NumericValue::Integer(7));
  pool[2] = kZero;
  pool[3] = NumericValue::Integer(-3);
  pool[4] = {source.Word() & ~kSignBit, 0x81};
  pool[5] = {pool[4].mantissa, 0x85};  // the same mantissa, another exponent
  const long count = 100000 * Rounds();
  long mismatches = 0;
  for (long i = 0; i < count && mismatches < 5; ++i) {
    const NumericValue x = pool[source.Pick(8)];
    const bool power = source.Pick(3) == 0;
    const NumericValue b = source.Real(uint8_t(0x7C + source.Pick(8)));
    Outcome now = Capture([&] { return power ? ApplyOperator(op::kPower, x, b) : Ln(x); });
    Outcome before = Capture([&] {
      return power ? ref::ApplyOperator(op::kPower, Frozen(x), Frozen(b)) : ref::Ln(Frozen(x));
    });
    if (!(now == before)) {
      ++mismatches;
      ADD_FAILURE() << (power ? "power " : "LN ") << Describe(x) << ", " << Describe(b) << ": " << Describe(now)
                    << ", was " << Describe(before);
    }
  }
}

// Products whose guard is exactly half (a tie, which sets bit 0) are rare
// among random operands; here b is solved for from a (odd, so invertible
// modulo 2^32) to make one, with and without the place of normalisation.
// A power hands b.LN(a) to EXP without packing it: a zero logarithm (a = 1)
// times an exponent byte near the top leaves a zero product with an
// exponent in range and either sign; products next to EXP's range and to
// the "Too big" of the multiplication; bases next to 1 on both sides.
TEST(ReferenceMathsTest, PowersHandTheirProductOnWithTheSameBits) {
  const NumericValue one_real = IntegerToReal(NumericValue::Integer(1));
  const NumericValue bases[] = {NumericValue::Integer(1), one_real, {1, 0x80}, {0x7FFFFFFF, 0x7F},
                                NumericValue::Integer(2), {0x2DF85459u, 0x82}, {0x00000001u, 0xFF},
                                {0x7FFFFFFFu, 0x01}, NumericValue::Integer(3500000)};
  OperandSource source(22);
  long mismatches = 0;
  for (const NumericValue a : bases) {
    for (int exponent = 0x70; exponent <= 0xFF; ++exponent) {
      for (int i = 0; i < 8; ++i) {
        NumericValue b = source.Real(uint8_t(exponent));
        if (i == 0) b.mantissa = (b.mantissa & kSignBit) | 0x40000000u;  // x.5: a fraction
        ExpectSame(
            "power", b, [&](NumericValue y) { return ApplyOperator(op::kPower, a, y); },
            [&](ref::NumericValue y) { return ref::ApplyOperator(op::kPower, Frozen(a), y); }, mismatches);
      }
    }
  }
}

TEST(ReferenceMathsTest, ProductsOnARoundingTieGiveTheSameBits) {
  OperandSource source(21);
  const long count = 200000 * Rounds();
  long mismatches = 0, ties = 0;
  for (long i = 0; i < count && mismatches < 5; ++i) {
    const uint32_t a = source.Word() | kSignBit | 1;
    uint32_t inverse = a;  // Newton's iteration doubles the correct low bits
    for (int k = 0; k < 5; ++k) inverse *= 2 - a * inverse;
    const uint32_t low_word = i % 2 ? 0x80000000u | source.Pick(0x10000) : 0x40000000u | source.Pick(0x8000);
    const uint32_t b = low_word * inverse;
    if (!(b & kSignBit)) continue;
    uint64_t product = uint64_t(a) * b;
    if (!(product >> 63)) product <<= 1;
    if (((product >> 16) & 0xFFFF) != 0x8000) continue;
    ++ties;
    const NumericValue x{(a & ~kSignBit) | (source.Pick(2) ? kSignBit : 0), uint8_t(1 + source.Pick(255))};
    const NumericValue y{(b & ~kSignBit) | (source.Pick(2) ? kSignBit : 0), uint8_t(1 + source.Pick(255))};
    Outcome now = Capture([&] { return ApplyOperator(op::kMultiply, x, y); });
    Outcome before = Capture([&] { return ref::RealMultiply(Frozen(x), Frozen(y)); });
    if (!(now == before)) {
      ++mismatches;
      ADD_FAILURE() << Describe(x) << " * " << Describe(y) << ": " << Describe(now) << ", was " << Describe(before);
    }
  }
  EXPECT_GT(ties, count / 8);
}

// The root's last bits are decided at exact squares and next to them.
TEST(ReferenceMathsTest, SqrOfSquaresAndTheirNeighboursGivesTheSameBits) {
  OperandSource source(16);
  const long count = 200000 * Rounds();
  long mismatches = 0;
  for (long i = 0; i < count && mismatches < 5; ++i) {
    const uint64_t root = 0x10000 + source.Pick(0xFFFF0000u);
    const uint64_t square = root * root;  // 33 to 64 bits
    const int length = 64 - std::countl_zero(square);
    // The top 32 bits of the square, moved by up to two units.
    const uint32_t top = uint32_t(length > 32 ? square >> (length - 32) : square << (32 - length));
    const uint32_t mantissa = top + source.Pick(5) - 2;
    if (!(mantissa & kSignBit)) continue;
    ExpectSame("SQR", {mantissa & ~kSignBit, uint8_t(0x70 + source.Pick(0x20))}, Sqr, ref::Sqr, mismatches);
  }
}

TEST(ReferenceMathsTest, PowersOfTenGiveTheSameBits) {
  for (int n = 0; n <= 45; ++n) {
    Outcome now = Capture([&] { return PowerOfTen(n); });
    Outcome before = Capture([&] { return ref::PowerOfTen(n); });
    EXPECT_EQ(now, before) << "10^" << n << ": " << Describe(now) << ", was " << Describe(before);
  }
  for (int target = -5; target <= 300; ++target) {
    int n_now = -1, n_before = -1;
    Outcome now = Capture([&] {
      PowerOfTenStep step = PowerOfTenAbove(target);
      n_now = step.n;
      return step.value;
    });
    Outcome before = Capture([&] {
      ref::PowerOfTenStep step = ref::PowerOfTenAbove(target);
      n_before = step.n;
      return step.value;
    });
    EXPECT_EQ(now, before) << "above " << target << ": " << Describe(now) << ", was " << Describe(before);
    EXPECT_EQ(n_now, n_before) << "above " << target;
  }
}

TEST(ReferenceMathsTest, NumberTextGivesTheSameBytesBothWays) {
  static constexpr uint32_t kFormatWords[] = {kDefaultAtPercent, kDefaultStrFormat, 0x00010A0A, 0x00020A0A,
                                              0x0002030A, 0x00000F0A, 0x0001000A, 0x00020000, 0x0000050A};
  OperandSource source(15);
  const long count = 200000 * Rounds();
  long mismatches = 0;
  for (long i = 0; i < count && mismatches < 5; ++i) {
    NumericValue x = source.Any();
    uint32_t word = kFormatWords[source.Pick(std::size(kFormatWords))];
    uint8_t now[kFormattedNumberMax], before[kFormattedNumberMax];
    int now_length = FormatNumber(x, word, now);
    int before_length = ref::FormatNumber(Frozen(x), word, before);
    std::string now_text(reinterpret_cast<char*>(now), size_t(now_length));
    std::string before_text(reinterpret_cast<char*>(before), size_t(before_length));
    if (now_text != before_text) {
      ++mismatches;
      ADD_FAILURE() << "format " << Describe(x) << " with " << std::hex << word << ": " << now_text << ", was "
                    << before_text;
    }
    // Read the text back, and a mangled form of it with more digits.
    std::string texts[2] = {now_text, now_text + std::to_string(source.Pick(100000))};
    for (const std::string& text : texts) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
      Outcome read_now = Capture([&] { return ValueOfText(bytes, text.size()); });
      Outcome read_before = Capture([&] { return ref::ValueOfText(bytes, text.size()); });
      if (!(read_now == read_before)) {
        ++mismatches;
        ADD_FAILURE() << "read \"" << text << "\": " << Describe(read_now) << ", was " << Describe(read_before);
      }
    }
  }
}

// Integers in every format: each one near zero, at every power of two and
// ten and next to them, and at random, as reals too where they are whole.
TEST(ReferenceMathsTest, IntegerTextGivesTheSameBytes) {
  static constexpr uint32_t kFormatWords[] = {kDefaultAtPercent, kDefaultStrFormat, 0x00010A0A, 0x00020A0A, 0x0002030A,
                                              0x00000F0A, 0x0001000A, 0x00020000, 0x0000050A, 0x00010300, 0x00000100};
  std::vector<int64_t> values;
  for (int64_t v = -70000; v <= 70000; ++v) values.push_back(v);
  for (int bit = 0; bit < 32; ++bit) {
    for (int64_t near = -2; near <= 2; ++near) values.push_back((int64_t(1) << bit) + near);
  }
  for (int64_t power = 1; power < (int64_t(1) << 31); power *= 10) {
    for (int64_t near = -2; near <= 2; ++near) values.push_back(power + near);
  }
  OperandSource source(17);
  for (long i = 0; i < 200000 * Rounds(); ++i) values.push_back(int32_t(source.Word()) >> source.Pick(32));
  long mismatches = 0;
  for (int64_t value : values) {
    for (int negative = 0; negative < 2 && mismatches < 5; ++negative) {
      const int64_t signed_value = negative ? -value : value;
      if (signed_value < INT32_MIN || signed_value > INT32_MAX) continue;
      const NumericValue x = NumericValue::Integer(int32_t(signed_value));
      for (uint32_t word : kFormatWords) {
        for (const NumericValue form : {x, IntegerToReal(x)}) {
          uint8_t now[kFormattedNumberMax], before[kFormattedNumberMax];
          const std::string now_text(reinterpret_cast<char*>(now), size_t(FormatNumber(form, word, now)));
          const std::string before_text(reinterpret_cast<char*>(before),
                                        size_t(ref::FormatNumber(Frozen(form), word, before)));
          if (now_text != before_text && ++mismatches <= 5) {
            ADD_FAILURE() << "format " << Describe(form) << " with " << std::hex << word << ": " << now_text
                          << ", was " << before_text;
          }
        }
      }
    }
  }
}

// The generator's five bytes after a step, from random states (the spare bits
// of byte 4 included), the edge states, and long runs from each of them.
TEST(ReferenceMathsTest, RandomGeneratorStepsGiveTheSameBytes) {
  OperandSource source(16);
  using State = std::array<uint8_t, 5>;
  std::vector<State> starts = {{0, 0, 0, 0, 0},          {0, 0, 0, 0, 1},          {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                               {0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, {0x00, 0x00, 0x00, 0x80, 0x00}, {0x01, 0, 0, 0, 0},
                               {0x00, 0x00, 0x04, 0x00, 0x00}, {0x78, 0x56, 0x34, 0x12, 0x01}};
  const long count = 1000000 * Rounds();
  while (long(starts.size()) < count) {
    const uint32_t word = source.Word();
    starts.push_back({uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24),
                      uint8_t(source.Pick(256))});
  }
  long mismatches = 0;
  for (std::size_t i = 0; i < starts.size() && mismatches < 5; ++i) {
    State now = starts[i], before = starts[i];
    const int steps = i < 64 ? 4096 : 1;
    for (int step = 0; step < steps && mismatches < 5; ++step) {
      AdvanceRandomState(now.data());
      ref::AdvanceRandomState(before.data());
      if (now != before) {
        ++mismatches;
        ADD_FAILURE() << "step " << step << " from state " << i << ": " << std::hex << LoadInteger4(now.data())
                      << "," << int(now[4]) << ", was " << LoadInteger4(before.data()) << "," << int(before[4]);
      }
    }
  }
}

}  // namespace
}  // namespace lum::test
