#pragma once
// A frozen copy of the number code as it stood before it was tuned for
// speed: the value form, the real arithmetic, the operator tables, powers of
// ten, the maths functions and number text in both directions. The guard test
// runs the live code against it on millions of operands; any change in a
// result bit, or in an error raised, shows there. Never edit this copy to
// follow the live code: it is the statement of what the bits must be.
// It defines functions, so reference_maths_test.cpp alone includes it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "interpreter/core/errors.h"

namespace lum::reference {

// ---- numeric_value.h ----
// The in-flight form of every number: a 32-bit word and an exponent byte.
// Exponent 0 = IntegerValue (two's complement in the word); 1..255 =
// RealValue (sign in bit 31, fraction below, leading 1 implied, bias 128).
// Zero is only ever the integer zero.


struct NumericValue {
  uint32_t mantissa = 0;
  uint8_t exponent = 0;

  static constexpr NumericValue Integer(int32_t v) { return {uint32_t(v), 0}; }
  static constexpr NumericValue Real(uint32_t m, uint8_t e) { return {m, e}; }
  constexpr bool is_integer() const { return exponent == 0; }
  constexpr bool is_real() const { return exponent != 0; }
  constexpr bool is_zero() const { return exponent == 0 && mantissa == 0; }
  constexpr bool is_negative() const { return (mantissa & 0x80000000u) != 0; }
  constexpr int32_t integer() const { return int32_t(mantissa); }
  constexpr bool operator==(const NumericValue&) const = default;
};

constexpr uint32_t kSignBit = 0x80000000u;

// The constants every Part loads by name.
constexpr NumericValue kZero = NumericValue::Integer(0);
constexpr NumericValue kOne = NumericValue::Real(0x00000000u, 0x80);
constexpr NumericValue kTrue = NumericValue::Integer(-1);
constexpr NumericValue kPi = NumericValue::Real(0x490FDAA2u, 0x81);
constexpr NumericValue kDegreesPerRadian = NumericValue::Real(0x652EE0D3u, 0x85);

// Stored forms, least significant byte first. A five-byte slot tells its own
// type: byte 4 = 0 means the first four bytes are an integer.
constexpr NumericValue LoadNumber5(const uint8_t* p) {
  return {uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24, p[4]};
}
constexpr void StoreNumber5(uint8_t* p, NumericValue v) {
  p[0] = uint8_t(v.mantissa);
  p[1] = uint8_t(v.mantissa >> 8);
  p[2] = uint8_t(v.mantissa >> 16);
  p[3] = uint8_t(v.mantissa >> 24);
  p[4] = v.exponent;
}
constexpr int32_t LoadInteger4(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
constexpr void StoreInteger4(uint8_t* p, int32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(uint32_t(v) >> 8);
  p[2] = uint8_t(uint32_t(v) >> 16);
  p[3] = uint8_t(uint32_t(v) >> 24);
}


// ---- real_parts.h ----
// A real taken apart for the arithmetic: the 32-bit magnitude with its
// implied bit restored, the exponent in an int while it may leave 1..255,
// and the sign bit. Shared by the routines that build reals bit by bit.


namespace real {

constexpr uint32_t kImpliedBit = 0x80000000u;

struct Unpacked {
  uint32_t magnitude;  // implied bit restored
  int exponent;
  uint32_t sign;  // kSignBit or 0
};

inline Unpacked Unpack(NumericValue v) { return {v.mantissa | kImpliedBit, v.exponent, v.mantissa & kSignBit}; }

// magnitude has bit 31 set. Underflow gives the integer zero, overflow "Too big".
inline NumericValue Pack(uint32_t magnitude, int exponent, uint32_t sign) {
  if (exponent < 1) return kZero;
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  return {(magnitude & ~kImpliedBit) | sign, uint8_t(exponent)};
}

// Round to nearest on the 16 bits below the magnitude: a tie sets bit 0.
inline void RoundOnGuard(uint32_t& magnitude, int& exponent, uint32_t guard) {
  if (guard > 0x8000) {
    if (++magnitude == 0) {
      magnitude = kImpliedBit;
      ++exponent;
    }
  } else if (guard == 0x8000) {
    magnitude |= 1;
  }
}

// A 48-bit magnitude (top bit at bit 47, or zero) rounded to a real.
inline NumericValue PackExtended(uint64_t extended, int exponent, uint32_t sign) {
  if (extended == 0) return kZero;
  int shift = __builtin_clzll(extended) - 16;
  if (shift > 0) {
    extended <<= shift;
    exponent -= shift;
  }
  if (exponent < 1) return kZero;
  uint32_t magnitude = uint32_t(extended >> 16);
  RoundOnGuard(magnitude, exponent, uint32_t(extended & 0xFFFF));
  return Pack(magnitude, exponent, sign);
}

// |v| of a real (not of an integer).
inline NumericValue ClearSign(NumericValue v) { return {v.mantissa & ~kSignBit, v.exponent}; }

// |v| of an integer in 32 bits: -2147483648 gives 2^31.
inline uint32_t IntegerMagnitude(int32_t v) { return v < 0 ? 0u - uint32_t(v) : uint32_t(v); }

}  // namespace real

// ---- maths_constants.h ----
// The constants of the numeric functions, as five-byte reals (mantissa word
// with the sign in bit 31 and the leading 1 implied, exponent byte), and the
// two reduction constants held to 48 bits.


namespace maths {

constexpr NumericValue kQuarterPi = NumericValue::Real(0x490FDAA2u, 0x7F);
constexpr NumericValue kHalfPi = NumericValue::Real(0x490FDAA2u, 0x80);
constexpr NumericValue kLn2 = NumericValue::Real(0x317217F8u, 0x7F);
constexpr uint32_t kSqrt2Fraction = 0x3504F333u;
constexpr NumericValue kOneOverLn10 = NumericValue::Real(0x5E5BD8A9u, 0x7E);
constexpr NumericValue kTanEighthPi = NumericValue::Real(0x5413CCD0u, 0x7E);
constexpr NumericValue kTanThreeEighthsPi = NumericValue::Real(0x1A82799Au, 0x81);

// A reduction constant to 48 bits: mantissa (top bit set) and exponent byte.
struct WideConstant {
  uint64_t mantissa;
  int exponent;
};
constexpr WideConstant kWideQuarterPi{0xC90FDAA22169u, 0x7F};
constexpr WideConstant kWideLn2{0xB17217F7D1CFu, 0x7F};

// Coefficient tables, highest power first, five bytes each; the first
// coefficient with an exponent byte of 0x80 or more is the constant term.
using Coefficient = uint8_t[5];
constexpr Coefficient kSineTable[] = {
    {0xB7, 0xA8, 0x11, 0x36, 0x6D}, {0x26, 0xDE, 0x05, 0xD0, 0x73}, {0xC0, 0x80, 0x88, 0x08, 0x79},
    {0x9D, 0xAA, 0xAA, 0xAA, 0x7D}, {0x00, 0x00, 0x00, 0x00, 0x80},
};
constexpr Coefficient kCosineTable[] = {
    {0x71, 0xD5, 0x78, 0x4C, 0x70}, {0xAF, 0x94, 0x03, 0xB6, 0x76}, {0xC8, 0x9C, 0xAA, 0x2A, 0x7B},
    {0xDD, 0xFF, 0xFF, 0xFF, 0x7E}, {0x00, 0x00, 0x00, 0x00, 0x80},
};
constexpr Coefficient kExponentialTable[] = {
    {0x72, 0x40, 0x2E, 0x94, 0x73}, {0x65, 0x6F, 0x4F, 0x2E, 0x76}, {0x37, 0x6D, 0x02, 0x88, 0x79},
    {0x12, 0xE5, 0xA0, 0x2A, 0x7B}, {0x14, 0x4F, 0xAA, 0xAA, 0x7D}, {0x56, 0xFD, 0xFF, 0x7F, 0x7E},
    {0xFE, 0xFF, 0xFF, 0xFF, 0x7F}, {0x00, 0x00, 0x00, 0x00, 0x80},
};
constexpr Coefficient kLogarithmTable[] = {
    {0x48, 0xCC, 0xFB, 0x74, 0x7D}, {0xAF, 0xAE, 0xFF, 0x11, 0x7E}, {0x8C, 0xD9, 0xCD, 0x4C, 0x7E},
    {0xE3, 0xA9, 0xAA, 0x2A, 0x7F}, {0x00, 0x00, 0x00, 0x00, 0x81},
};
constexpr Coefficient kArctangentTable[] = {
    {0x35, 0xF3, 0xD8, 0x37, 0x7B}, {0x91, 0x6B, 0xB9, 0xAA, 0x7C}, {0xDE, 0x41, 0x97, 0x61, 0x7C},
    {0x7B, 0x9D, 0x37, 0x92, 0x7D}, {0x5A, 0x2A, 0xCC, 0x4C, 0x7D}, {0x5C, 0xA9, 0xAA, 0xAA, 0x7E},
    {0x00, 0x00, 0x00, 0x00, 0x80},
};

}  // namespace maths

// ---- power_of_ten.h ----
// Powers of ten as reals, built on demand by repeated multiplication.


// 10^n (n >= 0) built by n multiplications by ten; "Too big" past the range.
NumericValue PowerOfTen(int n);

// The first power of ten whose exponent byte exceeds target, and its n.
struct PowerOfTenStep {
  NumericValue value;
  int n;
};
PowerOfTenStep PowerOfTenAbove(int target_exponent);


// ---- arithmetic.h ----
// The one arithmetic package: every numeric operator goes through
// ApplyOperator, which picks the integer routine when both operands are
// integers and the real routine (after converting both) otherwise. Results
// stay integers while they fit; errors are raised, never returned.



// Operator codes: the low four bits of the operator's token or character.
namespace op {
constexpr uint8_t kAnd = 0;           // token 0x80
constexpr uint8_t kDiv = 1;           // token 0x81
constexpr uint8_t kEor = 2;           // token 0x82
constexpr uint8_t kMod = 3;           // token 0x83
constexpr uint8_t kOr = 4;            // token 0x84
constexpr uint8_t kLessEqual = 5;
constexpr uint8_t kNotEqual = 6;
constexpr uint8_t kGreaterEqual = 7;
constexpr uint8_t kLess = 8;
constexpr uint8_t kEqual = 9;
constexpr uint8_t kMultiply = 10;     // '*' = 0x2A
constexpr uint8_t kAdd = 11;          // '+' = 0x2B
constexpr uint8_t kGreater = 12;
constexpr uint8_t kSubtract = 13;     // '-' = 0x2D
constexpr uint8_t kPower = 14;        // '^' = 0x5E
constexpr uint8_t kDivide = 15;       // '/' = 0x2F
}  // namespace op

using OperatorRoutine = NumericValue (*)(NumericValue a, NumericValue b);

// Indexed by operator code. The real table expects both operands real.
extern const OperatorRoutine kIntegerRoutines[16];
extern const OperatorRoutine kRealRoutines[16];

NumericValue IntegerToReal(NumericValue v);  // a real is returned unchanged
int32_t RealToInteger(NumericValue v);       // truncates; "Too big" at 2^31
NumericValue Negate(NumericValue v);

inline NumericValue ApplyOperator(uint8_t code, NumericValue a, NumericValue b) {
  code &= 15;
  if ((a.exponent | b.exponent) == 0) return kIntegerRoutines[code](a, b);
  return kRealRoutines[code](IntegerToReal(a), IntegerToReal(b));
}

// The real routines by name, for the maths functions and the formatter.
// Operands must be reals or the integer zero.
NumericValue RealAdd(NumericValue a, NumericValue b);
NumericValue RealSubtract(NumericValue a, NumericValue b);
NumericValue RealMultiply(NumericValue a, NumericValue b);
NumericValue RealDivide(NumericValue a, NumericValue b);
// Orders two reals (or integer zeros): -1, 0 or 1.
int RealCompare(NumericValue a, NumericValue b);

// EXP(b * LN(a)) for the fractional or huge powers; defined with the maths.
NumericValue PowerByLogarithm(NumericValue a, NumericValue b);


// ---- number_format.h ----
// Number to text, steered by a four-byte format word (the layout of @%):
// byte 0 field width (applied by PRINT, ignored here), byte 1 digit count,
// byte 2 layout (bit 0 E, else bit 1 F, else G), byte 3 the STR$ switch.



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


// ---- number_reader.h ----
// Text to number: the one reader of decimal numbers, for literals in program
// text, VAL and numeric INPUT.



struct DecimalReadResult {
  NumericValue value;
  size_t length;  // bytes consumed; 0 unless the text starts with a digit or '.'
};

// Reads digits, an optional '.' and digits, an optional 'E' exponent, never
// looking past text + available. "Too big" for an exponent beyond range.
DecimalReadResult ReadDecimalNumber(const uint8_t* text, size_t available);

// The number VAL gives for a string: leading blanks, an optional sign, then
// a decimal number; 0 when there is none.
NumericValue ValueOfText(const uint8_t* text, size_t length);


// ---- maths.h ----
// The numeric built-in functions, on NumericValue and the arithmetic package
// alone. The transcendental ones take an integer as a real and return a real
// (or the integer zero).



NumericValue Sqr(NumericValue x);
NumericValue Ln(NumericValue x);
NumericValue Log(NumericValue x);
NumericValue Exp(NumericValue x);
NumericValue Sin(NumericValue x);
NumericValue Cos(NumericValue x);
NumericValue Tan(NumericValue x);
NumericValue Atn(NumericValue x);
NumericValue Asn(NumericValue x);
NumericValue Acs(NumericValue x);
NumericValue Deg(NumericValue x);
NumericValue Rad(NumericValue x);
NumericValue Sgn(NumericValue x);
NumericValue Abs(NumericValue x);
NumericValue Int(NumericValue x);
constexpr NumericValue Pi() { return kPi; }


// ---- real_arithmetic.cpp ----
// The real routines and the conversions between the two number forms.
// Reals are built by the steps of a bit-serial implementation: the aligned
// addend keeps 16 guard bits, products and quotients round on the 16 bits
// below the kept 32, and a tie sets bit 0.



using real::IntegerMagnitude;
using real::kImpliedBit;
using real::Pack;
using real::PackExtended;
using real::RoundOnGuard;
using real::Unpack;
using real::Unpacked;

NumericValue IntegerToReal(NumericValue v) {
  if (v.exponent != 0 || v.mantissa == 0) return v;
  uint32_t magnitude = IntegerMagnitude(v.integer());
  int shift = std::countl_zero(magnitude);
  return {((magnitude << shift) & ~kImpliedBit) | (v.mantissa & kSignBit), uint8_t(159 - shift)};
}

int32_t RealToInteger(NumericValue v) {
  if (v.exponent == 0) return v.integer();
  if (v.exponent >= 159) RaiseErrorNumber(err::kTooBig);
  int shift = 159 - v.exponent;
  uint32_t magnitude = shift >= 32 ? 0 : (v.mantissa | kImpliedBit) >> shift;
  return int32_t(v.is_negative() ? 0u - magnitude : magnitude);
}

NumericValue Negate(NumericValue v) {
  if (v.exponent == 0) return {0u - v.mantissa, 0};
  return {v.mantissa ^ kSignBit, v.exponent};
}

NumericValue RealAdd(NumericValue a, NumericValue b) {
  if (b.is_zero()) return a;
  if (a.is_zero()) return b;
  Unpacked big = Unpack(a), aligned = Unpack(b);
  if (big.exponent < aligned.exponent) std::swap(big, aligned);
  // The aligned operand as a 48-bit value: mantissa above its guard word.
  int distance = big.exponent - aligned.exponent;
  uint64_t small = distance >= 48 ? 0 : (uint64_t(aligned.magnitude) << 16) >> distance;
  uint64_t large = uint64_t(big.magnitude) << 16;
  if (big.sign == aligned.sign) {
    uint64_t sum = large + small;
    if (sum >> 48) return PackExtended(sum >> 1, big.exponent + 1, big.sign);  // the carry: one place right
    return PackExtended(sum, big.exponent, big.sign);
  }
  // The difference is normalised left, guard bits moving up into the mantissa.
  if (small >= large) return PackExtended(small - large, big.exponent, aligned.sign);
  return PackExtended(large - small, big.exponent, big.sign);
}

NumericValue RealSubtract(NumericValue a, NumericValue b) { return RealAdd(a, Negate(b)); }

NumericValue RealMultiply(NumericValue a, NumericValue b) {
  if (a.is_zero() || b.is_zero()) return kZero;
  Unpacked x = Unpack(a), y = Unpack(b);
  uint64_t product = uint64_t(x.magnitude) * y.magnitude;
  int exponent = x.exponent + y.exponent - 127;
  if (!(product >> 63)) {
    product <<= 1;
    --exponent;
  }
  uint32_t magnitude = uint32_t(product >> 32);
  RoundOnGuard(magnitude, exponent, uint32_t(product >> 16) & 0xFFFF);
  return Pack(magnitude, exponent, x.sign ^ y.sign);
}

NumericValue RealDivide(NumericValue a, NumericValue b) {
  if (b.is_zero()) RaiseErrorNumber(err::kDivisionByZero);
  if (a.is_zero()) return kZero;
  Unpacked x = Unpack(a), y = Unpack(b);
  int exponent = x.exponent - y.exponent + 128;
  // 32 quotient bits with the first one set, and the remainder beyond them.
  uint64_t dividend = uint64_t(x.magnitude) << 31;
  if (x.magnitude < y.magnitude) {
    dividend <<= 1;
    --exponent;
  }
  uint64_t quotient64 = dividend / y.magnitude;
  uint64_t remainder = dividend % y.magnitude;
  uint32_t quotient = uint32_t(quotient64);
  if (remainder * 2 >= y.magnitude && ++quotient == 0) {
    quotient = kImpliedBit;
    ++exponent;
  }
  return Pack(quotient, exponent, x.sign ^ y.sign);
}

int RealCompare(NumericValue a, NumericValue b) {
  if (a == b) return 0;
  bool a_negative = a.is_negative(), b_negative = b.is_negative();
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  bool a_larger = a.exponent != b.exponent ? a.exponent > b.exponent : a.mantissa > b.mantissa;
  return (a_larger != a_negative) ? 1 : -1;
}


// ---- operator_tables.cpp ----
// The two operator tables behind ApplyOperator, indexed by operator code.
// The integer routines stay in 32 bits until a result no longer fits and
// then continue in the real routines.


namespace {

using real::IntegerMagnitude;
using real::kImpliedBit;
using real::Pack;

NumericValue Boolean(bool b) { return NumericValue::Integer(b ? -1 : 0); }

// ---- integer routines --------------------------------------------------

NumericValue IntAnd(NumericValue a, NumericValue b) { return {a.mantissa & b.mantissa, 0}; }
NumericValue IntEor(NumericValue a, NumericValue b) { return {a.mantissa ^ b.mantissa, 0}; }
NumericValue IntOr(NumericValue a, NumericValue b) { return {a.mantissa | b.mantissa, 0}; }

// A zero divisor raises "Division by zero", as "/" does, rather than giving
// the all-ones quotient an unchecked long division would.
NumericValue IntDiv(NumericValue a, NumericValue b) {
  if (b.mantissa == 0) RaiseErrorNumber(err::kDivisionByZero);
  uint32_t q = IntegerMagnitude(a.integer()) / IntegerMagnitude(b.integer());
  return {((a.mantissa ^ b.mantissa) & kSignBit) ? 0u - q : q, 0};
}

NumericValue IntMod(NumericValue a, NumericValue b) {
  if (b.mantissa == 0) RaiseErrorNumber(err::kDivisionByZero);
  uint32_t r = IntegerMagnitude(a.integer()) % IntegerMagnitude(b.integer());
  return {a.is_negative() ? 0u - r : r, 0};
}

NumericValue IntLessEqual(NumericValue a, NumericValue b) { return Boolean(a.integer() <= b.integer()); }
NumericValue IntNotEqual(NumericValue a, NumericValue b) { return Boolean(a.integer() != b.integer()); }
NumericValue IntGreaterEqual(NumericValue a, NumericValue b) { return Boolean(a.integer() >= b.integer()); }
NumericValue IntLess(NumericValue a, NumericValue b) { return Boolean(a.integer() < b.integer()); }
NumericValue IntEqual(NumericValue a, NumericValue b) { return Boolean(a.integer() == b.integer()); }
NumericValue IntGreater(NumericValue a, NumericValue b) { return Boolean(a.integer() > b.integer()); }

// The product's top 32 bits, truncated, when it does not fit an integer.
NumericValue IntMultiply(NumericValue a, NumericValue b) {
  uint32_t sign = (a.mantissa ^ b.mantissa) & kSignBit;
  uint64_t product = uint64_t(IntegerMagnitude(a.integer())) * IntegerMagnitude(b.integer());
  if (product < kImpliedBit) {
    uint32_t m = uint32_t(product);
    return {sign ? 0u - m : m, 0};
  }
  int shift = std::countl_zero(product);
  return Pack(uint32_t((product << shift) >> 32), 0xBF - shift, sign);
}

NumericValue IntAdd(NumericValue a, NumericValue b) {
  int32_t sum;
  if (!__builtin_add_overflow(a.integer(), b.integer(), &sum)) return NumericValue::Integer(sum);
  return RealAdd(IntegerToReal(a), IntegerToReal(b));
}

NumericValue IntSubtract(NumericValue a, NumericValue b) {
  int32_t difference;
  if (!__builtin_sub_overflow(a.integer(), b.integer(), &difference)) return NumericValue::Integer(difference);
  return RealSubtract(IntegerToReal(a), IntegerToReal(b));
}

NumericValue IntDivide(NumericValue a, NumericValue b) { return RealDivide(IntegerToReal(a), IntegerToReal(b)); }

// Binary exponentiation from the top bit of n, every step an ordinary
// multiplication so that integers overflow into reals as they go.
NumericValue PowerLoop(NumericValue base, uint32_t n, bool negative_exponent) {
  if (n == 0) return NumericValue::Integer(1);
  if (negative_exponent) base = ApplyOperator(op::kDivide, NumericValue::Integer(1), base);
  NumericValue result = base;
  for (int bit = 30 - std::countl_zero(n); bit >= 0; --bit) {
    result = ApplyOperator(op::kMultiply, result, result);
    if ((n >> bit) & 1) result = ApplyOperator(op::kMultiply, result, base);
  }
  return result;
}

NumericValue IntPower(NumericValue a, NumericValue b) {
  return PowerLoop(a, IntegerMagnitude(b.integer()), b.integer() < 0);
}

// ---- real routines ------------------------------------------------------

NumericValue RealAnd(NumericValue a, NumericValue b) {
  return NumericValue::Integer(RealToInteger(a) & RealToInteger(b));
}
NumericValue RealEor(NumericValue a, NumericValue b) {
  return NumericValue::Integer(RealToInteger(a) ^ RealToInteger(b));
}
NumericValue RealOr(NumericValue a, NumericValue b) {
  return NumericValue::Integer(RealToInteger(a) | RealToInteger(b));
}
NumericValue RealDiv(NumericValue a, NumericValue b) {
  return IntDiv(NumericValue::Integer(RealToInteger(a)), NumericValue::Integer(RealToInteger(b)));
}
NumericValue RealMod(NumericValue a, NumericValue b) {
  return IntMod(NumericValue::Integer(RealToInteger(a)), NumericValue::Integer(RealToInteger(b)));
}

NumericValue RealLessEqual(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) <= 0); }
NumericValue RealNotEqual(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) != 0); }
NumericValue RealGreaterEqual(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) >= 0); }
NumericValue RealLess(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) < 0); }
NumericValue RealEqual(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) == 0); }
NumericValue RealGreater(NumericValue a, NumericValue b) { return Boolean(RealCompare(a, b) > 0); }

bool HasFraction(NumericValue v) {
  int integer_bits = int(v.exponent) - 127;  // bits of the magnitude above the point
  if (integer_bits >= 32) return false;
  if (integer_bits <= 0) return true;
  return ((v.mantissa | kImpliedBit) << integer_bits) != 0;
}

NumericValue RealPower(NumericValue a, NumericValue b) {
  if (b.is_zero()) return NumericValue::Integer(1);
  if (b.exponent >= 159 || HasFraction(b)) return PowerByLogarithm(a, b);
  uint32_t n = (b.mantissa | kImpliedBit) >> (159 - b.exponent);
  return PowerLoop(a, n, b.is_negative());
}

}  // namespace

// Both tables follow the operator codes 0-15.
const OperatorRoutine kIntegerRoutines[16] = {
    IntAnd,        IntDiv,     IntEor,      IntMod,     IntOr,  // AND DIV EOR MOD OR
    IntLessEqual,  IntNotEqual, IntGreaterEqual, IntLess, IntEqual,  // <= <> >= < =
    IntMultiply,   IntAdd,     IntGreater,  IntSubtract, IntPower, IntDivide,  // * + > - ^ /
};

const OperatorRoutine kRealRoutines[16] = {
    RealAnd,       RealDiv,      RealEor,          RealMod,  RealOr,     // AND DIV EOR MOD OR
    RealLessEqual, RealNotEqual, RealGreaterEqual, RealLess, RealEqual,  // <= <> >= < =
    RealMultiply,  RealAdd,      RealGreater,      RealSubtract, RealPower, RealDivide,  // * + > - ^ /
};


// ---- power_of_ten.cpp ----
// Powers of ten by repeated multiplication. Number conversion prints what
// these rounded steps give, so they are computed, never tabulated.



using real::kImpliedBit;
using real::Pack;

namespace {

// One multiplication by ten: the mantissa plus a quarter of itself, the
// exponent up by three, or by four when the sum needs a 33rd bit.
void TimesTen(uint32_t& magnitude, int& exponent) {
  uint64_t sum = uint64_t(magnitude) + (magnitude >> 2);
  uint32_t last_out = (magnitude >> 1) & 1;
  exponent += 3;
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
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  magnitude = uint32_t(sum);
}

}  // namespace

NumericValue PowerOfTen(int n) {
  uint32_t magnitude = kImpliedBit;
  int exponent = 128;
  for (int i = 0; i < n; ++i) TimesTen(magnitude, exponent);
  return Pack(magnitude, exponent, 0);
}

PowerOfTenStep PowerOfTenAbove(int target_exponent) {
  uint32_t magnitude = kImpliedBit;
  int exponent = 128;
  int n = 0;
  while (exponent <= target_exponent) {
    TimesTen(magnitude, exponent);
    ++n;
  }
  return {Pack(magnitude, exponent, 0), n};
}


// ---- maths.cpp ----
// The numeric functions: argument reduction by a 48-bit constant, one
// polynomial evaluator over tables of five-byte constants, and the real
// arithmetic for everything else.



namespace {

using namespace maths;
using real::ClearSign;
using real::kImpliedBit;

// Horner's rule down the table.
NumericValue PolynomialValue(const Coefficient* table, NumericValue y) {
  NumericValue p = RealMultiply(LoadNumber5(table[0]), y);
  for (const Coefficient* c = table + 1;; ++c) {
    p = RealAdd(p, LoadNumber5(*c));
    if ((*c)[4] >= 0x80) return p;
    p = RealMultiply(p, y);
  }
}

struct Reduction {
  uint8_t quotient;  // low eight bits; bit 7 sticks once the quotient passes 255
  NumericValue remainder;
};

// |x| = q.k + r with 0 <= r < k, by restoring division on 48-bit mantissas.
Reduction ReduceByConstant(NumericValue x, WideConstant k) {
  if (x.is_zero()) return {0, kZero};
  int steps = int(x.exponent) - k.exponent;
  if (steps < 0) return {0, ClearSign(x)};
  uint64_t remainder = uint64_t(x.mantissa | kImpliedBit) << 16;
  unsigned quotient = 0;
  bool overflowed = false;
  for (int step = 0; step <= steps; ++step) {
    unsigned bit = 0;
    if (remainder >= k.mantissa) {
      remainder -= k.mantissa;
      bit = 1;
    }
    quotient = (quotient << 1) | bit;
    if (quotient > 0xFF) overflowed = true;
    quotient &= 0xFF;
    if (overflowed) quotient |= 0x80;
    if (step < steps) remainder <<= 1;
  }
  return {uint8_t(quotient), real::PackExtended(remainder, k.exponent, 0)};
}

NumericValue WithSignOf(NumericValue magnitude, NumericValue sign_source) {
  return sign_source.is_negative() && !magnitude.is_zero() ? Negate(magnitude) : magnitude;
}

// sin or cos through the octant of |x| in quarter turns of pi/4.
NumericValue SineOfOctant(NumericValue x, bool cosine) {
  x = IntegerToReal(x);
  if (x.exponent > 0x96) RaiseErrorNumber(err::kAccuracyLost);
  Reduction reduced = ReduceByConstant(x, kWideQuarterPi);
  unsigned octant = reduced.quotient + (!cosine && x.is_negative() ? 4 : 0) + (cosine ? 2 : 0);
  NumericValue r = reduced.remainder;
  if (octant & 1) r = RealSubtract(kQuarterPi, r);
  NumericValue r2 = RealMultiply(r, r);
  NumericValue v = (octant & 3) == 0 || (octant & 3) == 3 ? RealMultiply(r, PolynomialValue(kSineTable, r2))
                                                           : PolynomialValue(kCosineTable, r2);
  if ((octant & 4) && !v.is_zero()) v = Negate(v);
  return v;
}

// Shifts a real's exponent byte by q, with the real range's errors.
NumericValue ScaleByPowerOfTwo(NumericValue v, int q) {
  if (v.is_zero()) return v;
  int exponent = int(v.exponent) + q;
  if (exponent > 255) RaiseErrorNumber(err::kTooBig);
  if (exponent < 1) return kZero;
  return {v.mantissa, uint8_t(exponent)};
}

}  // namespace

NumericValue Sqr(NumericValue x) {
  x = IntegerToReal(x);
  if (x.is_negative()) RaiseErrorNumber(err::kNegativeRoot);
  if (x.is_zero()) return kZero;
  // The radicand as a fraction in [1/4, 1) of 2^64, so that the root is a
  // fraction of 2^32; one more root bit decides the rounding.
  int exponent = x.exponent;
  using Wide = unsigned __int128;
  Wide radicand = Wide(x.mantissa | kImpliedBit) << 32;
  if ((exponent & 1) == 0) {
    radicand >>= 1;
    ++exponent;
  }
  radicand <<= 2;
  Wide root = 0, remainder = 0;
  for (int bit = 65; bit >= 0; bit -= 2) {
    remainder = (remainder << 2) | ((radicand >> (bit - 1)) & 3);
    Wide trial = (root << 2) | 1;
    root <<= 1;
    if (remainder >= trial) {
      remainder -= trial;
      root |= 1;
    }
  }
  uint64_t root33 = uint64_t(root);
  uint64_t rounded = (root33 >> 1) + (root33 & 1);
  int result_exponent = 128 + ((exponent - 128) >> 1);
  if (rounded >> 32) {
    rounded >>= 1;
    ++result_exponent;
  }
  return {uint32_t(rounded) & ~kSignBit, uint8_t(result_exponent)};
}

NumericValue Ln(NumericValue x) {
  x = IntegerToReal(x);
  if (x.is_zero() || x.is_negative()) RaiseErrorNumber(err::kLogRange);
  int k = int(x.exponent) - 128;
  NumericValue m{x.mantissa, 0x80};
  if (m.mantissa >= kSqrt2Fraction) {
    m.exponent = 0x7F;
    ++k;
  }
  NumericValue z = RealDivide(RealSubtract(m, kOne), RealAdd(m, kOne));
  NumericValue result = RealMultiply(z, PolynomialValue(kLogarithmTable, RealMultiply(z, z)));
  if (k != 0) result = RealAdd(result, RealMultiply(IntegerToReal(NumericValue::Integer(k)), kLn2));
  return result;
}

NumericValue Log(NumericValue x) { return RealMultiply(Ln(x), kOneOverLn10); }

NumericValue Exp(NumericValue x) {
  x = IntegerToReal(x);
  Reduction reduced = ReduceByConstant(x, kWideLn2);
  if (reduced.quotient >= 128) {
    if (x.is_negative()) return kZero;
    RaiseErrorNumber(err::kExpRange);
  }
  NumericValue p = PolynomialValue(kExponentialTable, reduced.remainder);
  if (x.is_negative()) return ScaleByPowerOfTwo(p, -int(reduced.quotient));
  return ScaleByPowerOfTwo(RealDivide(kOne, p), reduced.quotient);
}

NumericValue Sin(NumericValue x) { return SineOfOctant(x, false); }
NumericValue Cos(NumericValue x) { return SineOfOctant(x, true); }
NumericValue Tan(NumericValue x) { return RealDivide(Sin(x), Cos(x)); }

NumericValue Atn(NumericValue x) {
  x = IntegerToReal(x);
  NumericValue a = ClearSign(x);
  NumericValue result;
  if (RealCompare(a, kTanEighthPi) < 0) {
    result = RealMultiply(a, PolynomialValue(kArctangentTable, RealMultiply(a, a)));
  } else if (RealCompare(a, kTanThreeEighthsPi) < 0) {
    NumericValue z = RealDivide(RealSubtract(a, kOne), RealAdd(a, kOne));
    result = RealAdd(RealMultiply(z, PolynomialValue(kArctangentTable, RealMultiply(z, z))), kQuarterPi);
  } else {
    NumericValue z = RealDivide(kOne, a);
    result = RealSubtract(kHalfPi, RealMultiply(z, PolynomialValue(kArctangentTable, RealMultiply(z, z))));
  }
  return WithSignOf(result, x);
}

NumericValue Asn(NumericValue x) {
  x = IntegerToReal(x);
  NumericValue t = Sqr(RealSubtract(kOne, RealMultiply(x, x)));
  if (t.is_zero()) return WithSignOf(kHalfPi, x);
  return Atn(RealDivide(x, t));
}

NumericValue Acs(NumericValue x) { return RealSubtract(kHalfPi, Asn(x)); }

NumericValue Deg(NumericValue x) { return RealMultiply(IntegerToReal(x), kDegreesPerRadian); }
NumericValue Rad(NumericValue x) { return RealDivide(IntegerToReal(x), kDegreesPerRadian); }

NumericValue Sgn(NumericValue x) {
  if (x.is_zero()) return kZero;
  return NumericValue::Integer(x.is_negative() ? -1 : 1);
}

NumericValue Abs(NumericValue x) {
  if (!x.is_negative()) return x;
  return x.is_integer() ? Negate(x) : ClearSign(x);
}

NumericValue Int(NumericValue x) {
  if (x.is_integer()) return x;
  if (x.exponent >= 159) RaiseErrorNumber(err::kTooBig);
  int shift = 159 - x.exponent;
  uint32_t full = x.mantissa | kImpliedBit;
  uint32_t magnitude = shift >= 32 ? 0 : full >> shift;
  bool fraction = shift >= 32 || (full << (32 - shift)) != 0;
  if (x.is_negative() && fraction) ++magnitude;
  return NumericValue::Integer(int32_t(x.is_negative() ? 0u - magnitude : magnitude));
}

// A product of 2^127 or more is far outside EXP's range; it is settled here
// so that it reports "Exp range" (or 0) rather than the product's "Too big".
NumericValue PowerByLogarithm(NumericValue a, NumericValue b) {
  NumericValue logarithm = Ln(a);
  if (!logarithm.is_zero() && int(b.exponent) + logarithm.exponent >= 255 + 127) {
    if (b.is_negative() != logarithm.is_negative()) return kZero;
    RaiseErrorNumber(err::kExpRange);
  }
  return Exp(RealMultiply(b, logarithm));
}


// ---- number_format.cpp ----
// Number to text. The value is scaled by powers of ten with the real
// arithmetic into ten raw decimal digits, rounded to the format's digit
// count and laid out in G, E or F form.



namespace {

constexpr uint8_t kLayoutE = 1;
constexpr uint8_t kLayoutF = 2;

// Up to ten digits (values 0-9) and the point position P: the value is
// 0.digits x 10^P.
struct DigitString {
  uint8_t digits[10];
  int count;
  int point;
};

// The ten raw digits of a positive real and P.
DigitString RawDigits(NumericValue x) {
  int k = 0;
  while (x.exponent >= 0xA1) {
    PowerOfTenStep step = PowerOfTenAbove(x.exponent - 32);
    x = RealDivide(x, step.value);
    k += step.n;
  }
  while (x.exponent < 0x9B) {
    PowerOfTenStep step = x.exponent <= 0x1E ? PowerOfTenStep{PowerOfTen(20), 20} : PowerOfTenAbove(0x11B - x.exponent);
    x = RealMultiply(x, step.value);
    k -= step.n;
  }
  // The integer part. Below 10^9 the value is first taken times ten without
  // rounding: a quarter of the mantissa (its two low bits dropped) is added
  // and the sum, with its 33rd bit, is read three places further left.
  uint64_t magnitude = x.mantissa | 0x80000000u;
  int shift = 159 - x.exponent;  // places below the point; x < 2^33 so >= -1
  if (RealCompare(x, PowerOfTen(9)) < 0) {
    magnitude = (magnitude + (magnitude >> 2)) << 3;
    --k;
  }
  uint64_t whole = shift >= 0 ? magnitude >> shift : magnitude << -shift;
  DigitString d{{}, 10, k + 10};
  for (int i = 9; i >= 0; --i) {
    d.digits[i] = uint8_t(whole % 10);
    whole /= 10;
  }
  return d;
}

// Keep `keep` digits, rounding on the first dropped one; a carry out of the
// first digit leaves "1" one place higher. With none kept the first digit
// alone decides between "1" and nothing; a negative count keeps nothing.
void RoundTo(DigitString& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  bool up = d.digits[keep] >= 5;
  d.count = keep;
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && d.digits[i] == 9) --i;
  if (i < 0) {
    d.digits[0] = 1;
    d.count = 1;
    ++d.point;
  } else {
    ++d.digits[i];
    d.count = i + 1;  // the nines after it became zeros
  }
}

void DropTrailingZeros(DigitString& d) {
  while (d.count > 0 && d.digits[d.count - 1] == 0) --d.count;
}

// Writes digit positions starting at digit index `first` (negative indices
// lie before the first digit and are zeros), `before_point` of them ahead of
// the point. A position is written while it precedes the digits, holds one,
// or the layout's minimum count of positions is not yet reached; the point
// only when a position follows it.
int WriteDigits(uint8_t* out, const DigitString& d, int first, int before_point, int minimum) {
  int length = 0;
  for (int k = 0;; ++k) {
    int j = first + k;
    if (!(j < 0 || j < d.count || k < minimum)) break;
    if (k == before_point) out[length++] = '.';
    out[length++] = uint8_t('0' + (j >= 0 && j < d.count ? d.digits[j] : 0));
  }
  return length;
}

int WriteExponent(uint8_t* out, int exponent, bool pad) {
  int length = 0;
  out[length++] = 'E';
  if (exponent < 0) {
    out[length++] = '-';
    exponent = -exponent;
  }
  if (exponent >= 10) out[length++] = uint8_t('0' + exponent / 10);
  out[length++] = uint8_t('0' + exponent % 10);
  while (pad && length < 4) out[length++] = ' ';
  return length;
}

int ExponentLayout(uint8_t* out, const DigitString& d, int minimum, bool pad) {
  int length = WriteDigits(out, d, 0, 1, minimum);
  return length + WriteExponent(out + length, d.point - 1, pad);
}

int FixedLayout(uint8_t* out, const DigitString& d, int before_point, int minimum) {
  return WriteDigits(out, d, d.point - before_point, before_point, minimum);
}

int GeneralLayout(uint8_t* out, const DigitString& d, int count) {
  int n = count == 0 ? 10 : count;
  if (d.point < 0 || d.point > n) return ExponentLayout(out, d, 0, false);
  if (d.point == 0) return FixedLayout(out, d, 1, 0);
  return FixedLayout(out, d, d.point, d.point);
}

// The digits to show: G and E keep the digit count (ten when it is 0 or
// above ten), F keeps the digits down to its last decimal place. Zero, and
// a value rounded away entirely, have no digits and P = 1.
DigitString RoundedDigits(NumericValue magnitude, int count, bool fixed_rounding) {
  if (magnitude.is_zero()) return {{}, 0, 1};
  DigitString d = RawDigits(magnitude);
  if (fixed_rounding) {
    RoundTo(d, d.point + count);
  } else {
    RoundTo(d, count == 0 || count > 10 ? 10 : count);
  }
  DropTrailingZeros(d);
  if (d.count == 0) d.point = 1;
  return d;
}

}  // namespace

int FormatNumber(NumericValue v, uint32_t format_word, uint8_t* out) {
  int count = (format_word >> 8) & 0xFF;
  uint8_t layout = (format_word >> 16) & 0xFF;
  int length = 0;
  v = IntegerToReal(v);
  if (v.is_negative()) {
    out[length++] = '-';
    v = Negate(v);
  }
  DigitString d = RoundedDigits(v, count, layout & kLayoutF);
  out += length;
  if (layout & kLayoutE) return length + ExponentLayout(out, d, count > 10 ? 10 : count, true);
  if (layout & kLayoutF) {
    int before_point = d.point > 0 ? d.point : 1;
    if (before_point + count >= 11) return length + GeneralLayout(out, d, count);
    return length + FixedLayout(out, d, before_point, before_point + count);
  }
  return length + GeneralLayout(out, d, count);
}

int FormatHex(uint32_t value, uint8_t* out) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  int nibbles = value == 0 ? 1 : (35 - std::countl_zero(value)) / 4;
  for (int i = 0; i < nibbles; ++i) out[i] = uint8_t(kHexDigits[(value >> (4 * (nibbles - 1 - i))) & 15]);
  return nibbles;
}


// ---- number_reader.cpp ----
// Text to number. Digits collect in a 32-bit unsigned accumulator until it
// would overflow; later digits only move the decimal exponent, which is then
// applied with the real arithmetic and PowerOfTen.


namespace {

constexpr int kLargestDecimalExponent = 38;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

struct DigitAccumulator {
  uint32_t value = 0;
  bool overflowed = false;
  int ignored = 0;  // digits that no longer fit

  void Add(uint8_t digit) {
    uint64_t next = uint64_t(value) * 10 + digit;
    if (!overflowed && next <= 0xFFFFFFFFu) {
      value = uint32_t(next);
    } else {
      overflowed = true;
      ++ignored;
    }
  }
};

// The unsigned accumulator as a real, exactly.
NumericValue UnsignedToReal(uint32_t value) {
  if (value < 0x80000000u) return IntegerToReal(NumericValue::Integer(int32_t(value)));
  return {value & 0x7FFFFFFFu, 159};
}

NumericValue ScaleByPowerOfTen(NumericValue x, int decimal_exponent) {
  if (decimal_exponent > kLargestDecimalExponent) RaiseErrorNumber(err::kTooBig);
  if (decimal_exponent > 0) return RealMultiply(x, PowerOfTen(decimal_exponent));
  for (; -decimal_exponent > kLargestDecimalExponent; decimal_exponent += kLargestDecimalExponent) {
    x = RealDivide(x, PowerOfTen(kLargestDecimalExponent));
  }
  if (decimal_exponent < 0) x = RealDivide(x, PowerOfTen(-decimal_exponent));
  return x;
}

}  // namespace

DecimalReadResult ReadDecimalNumber(const uint8_t* text, size_t available) {
  size_t i = 0;
  auto at = [&](size_t k) -> uint8_t { return k < available ? text[k] : 0; };
  DigitAccumulator digits;
  int fraction_digits = 0;
  if (!IsDigit(at(0)) && at(0) != '.') return {kZero, 0};
  for (; IsDigit(at(i)); ++i) digits.Add(at(i) - '0');
  if (at(i) == '.') {
    for (++i; IsDigit(at(i)); ++i) {
      digits.Add(at(i) - '0');
      ++fraction_digits;
    }
  }
  int exponent = 0;
  if (at(i) == 'E') {
    ++i;
    bool negative = at(i) == '-';
    if (at(i) == '-' || at(i) == '+') ++i;
    for (int n = 0; IsDigit(at(i)); ++i, ++n) {
      exponent = n < 2 ? exponent * 10 + (at(i) - '0') : 100;
    }
    if (negative) exponent = -exponent;
  }
  if (digits.value < 0x80000000u && fraction_digits == 0 && exponent == 0 && digits.ignored == 0) {
    return {NumericValue::Integer(int32_t(digits.value)), i};
  }
  return {ScaleByPowerOfTen(UnsignedToReal(digits.value), exponent - fraction_digits + digits.ignored), i};
}

NumericValue ValueOfText(const uint8_t* text, size_t length) {
  size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  bool negative = i < length && text[i] == '-';
  if (i < length && (text[i] == '-' || text[i] == '+')) ++i;
  NumericValue v = ReadDecimalNumber(text + i, length - i).value;
  return negative ? Negate(v) : v;
}


// ---- random.cpp ----
// The generator one step at a time, as the register shifts.
void AdvanceRandomState(uint8_t* state) {
  uint32_t r = uint32_t(LoadInteger4(state));
  uint32_t c = state[4] & 1;
  for (int step = 0; step < 32; ++step) {
    uint32_t feedback = ((r >> 31) ^ (r >> 18)) & 1;
    r = (r << 1) | c;
    c = feedback;
  }
  StoreInteger4(state, int32_t(r));
  state[4] = uint8_t((state[4] & 0xFE) | c);
}

}  // namespace lum::reference
