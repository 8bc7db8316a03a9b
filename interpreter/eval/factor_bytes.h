#pragma once
// What the first bytes of a factor are, as both readers of the evaluator's
// grammar (the expression compiler, and the tests' reference evaluator) must
// decide them alike.
#include <cstdint>

namespace lum {

constexpr bool IsDigit(uint8_t c) { return uint8_t(c - '0') < 10; }

// Hex constants take upper-case digits only; -1 for any other byte.
constexpr int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first characters that have a variable chain: A-Z, "_", "`" and a-z.
constexpr bool StartsChainName(uint8_t b) { return uint8_t(b - 'A') < 26 || uint8_t(b - '_') < 28; }

}  // namespace lum
