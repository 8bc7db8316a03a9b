#pragma once
// Whole numbers written as plain digits, read in place where the text is
// one the evaluator reads as that same integer: READ's usual DATA item and
// FOR's usual start, limit and step. Nine digits always make an integer
// (the evaluator reads up to nine as one, and their value fits 31 bits), so
// a tenth is left to the evaluator. The readers take raw pointers; their
// callers keep the text they read well inside the segment.
#include <cstdint>

namespace lum {

constexpr unsigned kMostPlainBlanks = 16, kMostPlainDigits = 9;

// Passes at most kMostPlainBlanks blanks.
[[gnu::always_inline]] inline const uint8_t* SkipPlainBlanks(const uint8_t* p) {
  const uint8_t* const start = p;
  while (*p == ' ' && p - start < kMostPlainBlanks) ++p;
  return p;
}

// The value of at most kMostPlainDigits digits from p, and the byte after
// them (p itself when there is none; a digit when there are more).
[[gnu::always_inline]] inline const uint8_t* ReadPlainDigits(const uint8_t* p, uint32_t& value) {
  const uint8_t* const most = p + kMostPlainDigits;
  value = 0;
  for (unsigned digit; p < most && (digit = unsigned(*p) - '0') <= 9; ++p) value = value * 10 + digit;
  return p;
}

}  // namespace lum
