#pragma once
// The PC's character set (code page 437) against Unicode: the screen's bytes
// are drawn on a UTF-8 terminal with it, and keys typed there come back
// through it.
#include <cstdint>
#include <optional>
#include <string>

namespace pc {

char32_t Cp437ToUnicode(uint8_t ch);
std::optional<uint8_t> UnicodeToCp437(char32_t code_point);
// Appends the UTF-8 form of the character's glyph (0 and 32 are blanks).
void AppendCp437AsUtf8(uint8_t ch, std::string& out);

}  // namespace pc
