#pragma once
// Tokens back to words: LIST, the message printer and HELP print keywords
// this way, always with the first name a token has (COLOUR, BYE).
#include <cstdint>
#include <string_view>

#include "interpreter/core/interpreter.h"

namespace lum {

// What PrintToken prints for byte b: the character itself for 0x0A-0x7F,
// otherwise the name that follows the first byte b in the KeywordTable and
// the MessageFragment dictionary (empty when there is none).
std::string_view TokenText(uint8_t b);
// What PrintExtensionToken prints for the byte after 0xFF: for x below 0x80
// "OSCLI" followed by x, otherwise the extension keyword's name.
std::string_view ExtensionTokenText(uint8_t x);

// Through the counted output (PrintChar).
void PrintToken(Interpreter& in, uint8_t b);
void PrintExtensionToken(Interpreter& in, uint8_t x);

}  // namespace lum
