#pragma once
// Turns typed text into tokenised text: keywords become token bytes (or
// 0xFF plus an extension token), line numbers after GOTO and its kin become
// four-byte LineNumberToken groups, and everything else stays as typed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "interpreter/core/workspace.h"

namespace lum {

// Digits, capital and small letters, underline and grave accent.
constexpr bool IsNameChar(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= '_' && c <= 'z');
}
constexpr bool IsNameLetter(uint8_t c) { return IsNameChar(c) && !(c >= '0' && c <= '9'); }

struct KeywordMatch {
  uint8_t token;
  size_t length;  // bytes of text taken, the abbreviating '.' included
};
// Matches the keyword that starts `text` against `table` (MatchableKeywordBytes
// or ExtensionKeywordTableBytes). The end of `text` reads as a carriage return.
std::optional<KeywordMatch> MatchKeyword(std::span<const uint8_t> table, std::span<const uint8_t> text);
// The same walk begun at the entry at byte `start` of the table.
std::optional<KeywordMatch> MatchKeywordFrom(std::span<const uint8_t> table, size_t start,
                                             std::span<const uint8_t> text);

// LineNumberToken groups: 0x8D then three bytes in 0x40-0x7F.
constexpr size_t kLineNumberGroupSize = 4;
std::array<uint8_t, kLineNumberGroupSize> EncodeLineNumber(uint16_t n);
// `bytes` are the three bytes after 0x8D.
// Inline: every GOTO, GOSUB and THEN with a line number decodes one.
// The first byte holds the top two bits of each byte of the number: its
// bits 4-5 go to bits 6-7 (a shift by 2) and its bits 2-3 to bits 14-15 (a
// shift by 12), both shifts in one multiplication.
constexpr uint16_t DecodeLineNumber(const uint8_t* bytes) {
  const uint16_t top_bits = uint16_t((bytes[0] * 0x1004u) & 0xC0C0u);
  return uint16_t((bytes[1] | bytes[2] << 8) ^ top_bits);
}
void EncodeLineNumber(const Workspace& ws, uint16_t n, uint16_t destination);
uint16_t DecodeLineNumber(const Workspace& ws, uint16_t after_token);

// Tokenised text may reach offset 250 of the destination's 256-byte page,
// so that its carriage return fits at 251 at the latest.
constexpr uint8_t kLineSpaceLimit = 252;

// The pure tokeniser: reads `source` up to its first carriage return (or its
// end) and writes tokenised text to `out`; `page_offset` is where the output
// starts within its 256-byte page, which decides "LINE space". Returns the
// number of bytes written; the carriage return is not written. Raises error 0
// "LINE space" and error 20 "Too big" as BasicError.
size_t TokeniseText(std::span<const uint8_t> source, uint8_t page_offset, bool statement_start,
                    std::span<uint8_t, 256> out);

// Tokenise in the Workspace: from `source` to `destination` (which may be the
// same place, as EVAL does); returns the position after the last byte written.
uint16_t Tokenise(const Workspace& ws, uint16_t source, uint16_t destination, bool statement_start);

}  // namespace lum
