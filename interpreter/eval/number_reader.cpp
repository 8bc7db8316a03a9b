// Text to number. Digits collect in a 32-bit unsigned accumulator until it
// would overflow; later digits only move the decimal exponent, which is then
// applied with the real arithmetic and PowerOfTen.
#include "interpreter/eval/number_reader.h"

#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"

namespace lum {
namespace {

constexpr int kLargestDecimalExponent = 38;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The first digit that does not fit closes the accumulator for good. After 4294967296 it holds
// 429496729 with one digit ignored, and a further 0 must stay out even though it would fit,
// because it would land in the wrong place.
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
  // With bit 31 set the word is already normalised: its top bit becomes the implied 1, and
  // exponent 159 places it from 2^31 up to 2^32.
  return {value & 0x7FFFFFFFu, 159};
}

NumericValue ScaleByPowerOfTen(NumericValue x, int decimal_exponent) {
  if (decimal_exponent > kLargestDecimalExponent) RaiseErrorNumber(err::kTooBig);
  if (decimal_exponent > 0) return RealMultiply(x, PowerOfTen(decimal_exponent));
  // PowerOfTen stops at 38, so smaller scales take repeated division: -45 divides by 10^38, then
  // by 10^7.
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
  // A "." with no digit on either side: nothing to scale, so 0 whatever
  // exponent follows (which is read all the same).
  const bool no_digit = i == 1 && at(0) == '.';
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
  if (no_digit) return {kZero, i};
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
  // The sign is applied last, so -2147483648 is read as a real before it is negated.
  return negative ? Negate(v) : v;
}

}  // namespace lum
