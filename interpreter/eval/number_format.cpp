// Number to text. The value is scaled by powers of ten with the real
// arithmetic into ten raw decimal digits, rounded to the format's digit
// count and laid out in G, E or F form.
#include "interpreter/eval/number_format.h"

#include <bit>

#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/real_parts.h"

namespace lum {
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

// An integer's digits and P, which RawDigits would give for it as a real:
// its scaling is exact for every integer (below 2^27 the integer times a
// power of ten fits the 32 mantissa bits; from 2^27 the value, or ten times
// it, is read as it stands), so its digits are the integer's own. The zeros
// RawDigits pads them with to ten play no part in what follows.
DigitString IntegerDigits(uint32_t magnitude) {
  uint8_t reversed[10];
  int count = 0;
  for (; magnitude != 0; magnitude /= 10) reversed[count++] = uint8_t(magnitude % 10);
  DigitString d{{}, count, count};
  for (int i = 0; i < count; ++i) d.digits[i] = reversed[count - 1 - i];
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

// The digits to show for a number of either sign: G and E keep the digit
// count (ten when it is 0 or above ten), F keeps the digits down to its last
// decimal place. Zero, and a value rounded away entirely, have no digits and
// P = 1.
DigitString RoundedDigits(NumericValue v, int count, bool fixed_rounding) {
  if (v.is_zero()) return {{}, 0, 1};
  DigitString d = v.is_integer() ? IntegerDigits(real::IntegerMagnitude(v.integer())) : RawDigits(real::ClearSign(v));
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
  if (v.is_negative()) out[length++] = '-';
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

}  // namespace lum
