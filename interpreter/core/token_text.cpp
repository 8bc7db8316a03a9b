// Token names are found by the walk the tables were laid out for (the first
// byte equal to the token, then the name behind it); the walk is done once
// per byte value and remembered.
#include "interpreter/core/token_printer.h"

#include <array>
#include <span>
#include <string>

#include "interpreter/core/keyword_tables.h"

namespace lum {

namespace {

bool IsPrintable(uint8_t b) { return b >= 0x0A && b <= 0x7F; }

std::string_view NameAfterFirst(std::span<const uint8_t> table, uint8_t b) {
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] != b) continue;
    size_t end = i + 1;
    while (end < table.size() && IsPrintable(table[end])) ++end;
    return std::string_view(reinterpret_cast<const char*>(table.data()) + i + 1, end - i - 1);
  }
  return {};
}

struct TokenTexts {
  std::array<char, 256> characters{};
  std::array<std::string_view, 256> main;
  std::array<std::string_view, 256> extension;
  std::array<std::string, 0x80> oscli;  // 0xFF then a byte below 0x80: OSCLI and its text

  TokenTexts() {
    for (unsigned b = 0; b < 256; ++b) {
      characters[b] = char(b);
      main[b] = IsPrintable(uint8_t(b)) ? std::string_view(&characters[b], 1)
                                         : NameAfterFirst(KeywordTableBytes(), uint8_t(b));
      if (b < 0x80) {
        oscli[b] = std::string("OSCLI") + char(b);
        extension[b] = oscli[b];
      } else {
        extension[b] = NameAfterFirst(ExtensionKeywordTableBytes(), uint8_t(b));
      }
    }
  }
};

const TokenTexts& Texts() {
  static const TokenTexts texts;
  return texts;
}

}  // namespace

std::string_view TokenText(uint8_t b) { return Texts().main[b]; }
std::string_view ExtensionTokenText(uint8_t x) { return Texts().extension[x]; }

}  // namespace lum
