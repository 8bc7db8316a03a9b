#pragma once
// Message texts and their printer. A message is a zero-terminated byte
// string in the code segment: 0x01-0x08 are MessageFragments, 0x0A-0x7F
// characters, 0x80-0xFE keywords by token, 0xFF an extension keyword.
#include <cstdint>
#include <span>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/core/tokens.h"
#include "interpreter/core/token_printer.h"

namespace lum {

constexpr uint8_t kLastTableError = 65;  // ErrorTable holds errors 0-65

// Expands the message at `offset` of a code segment (bytes outside the span
// read as 0, which ends the message) and hands each character to `sink`.
template <class Sink>
void ExpandMessage(std::span<const uint8_t> segment, uint16_t offset, Sink&& sink) {
  auto byte_at = [&](uint32_t a) -> uint8_t { return a < segment.size() ? segment[a] : 0; };
  // A message never wraps round its segment: the end of it ends the text.
  for (uint32_t a = offset; a < 0x10000; ++a) {
    const uint8_t b = byte_at(a);
    if (b == 0) return;
    const std::string_view text = b == token::kExtension ? ExtensionTokenText(byte_at(++a)) : TokenText(b);
    for (char c : text) sink(uint8_t(c));
  }
}

// The text of a message of our own code-segment image, as it prints.
std::string MessageText(uint16_t offset);

// The same from the code segment in memory, as machine code may have left it.
std::string MessageText(Interpreter& in, uint16_t offset);

// Through the counted output (PrintChar), from the code segment in memory.
void PrintMessage(Interpreter& in, uint16_t offset);
void PrintMessage(Interpreter& in, Msg m);
// REPORT: the message of the last error (the banner before the first one).
void PrintLastError(Interpreter& in);

}  // namespace lum
