#pragma once
// The listing of one line that tokenises back to the line's own bytes. LIST
// prints every token byte by its name; where a name would not tokenise back
// to its byte (a character of 80h or above in a REM, a DATA or a star
// command, a high character typed as itself, a name that runs into the text
// beside it), the byte itself is printed, and where the tokeniser read and
// dropped a line number 0 (after GOTO and its kin, leaving later digits as
// digits), the 0 is put back.
//
// The rule: LIST's own text when it reads back. Otherwise the line printed
// all as bytes, which reads back but for its line numbers (which 8Dh bytes
// are numbers, and where a 0 was dropped: settled by a search), and then
// each byte shown by its name again, from left to right, wherever the line
// still reads back so.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "interpreter/core/listing.h"

namespace lum {

// `text` is the line's text between its number and its CR; the depths move
// on as LIST moves them. Nothing when no listing of the line reads
// back (a line the tokeniser could not have made).
std::optional<std::string> FaithfulLine(uint16_t number, std::span<const uint8_t> text, uint8_t listo,
                                        ListingDepth& depth);

}  // namespace lum
