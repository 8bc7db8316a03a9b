#pragma once
// The forward scans over tokenised text that skip code without running it:
// the false part of IF, the unused targets of ON and a WHILE loop whose
// condition fails. They look at raw bytes, so they rely on 0x0D, ELSE and the
// extension prefix never occurring in tokenised text except as themselves.
// Quoted text is the one place where a program can put those bytes (a string
// typed with them): the scans pass over it whole, never beyond its line end.
#include <cstdint>

#include "interpreter/core/workspace.h"

namespace lum {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kQuote = 0x22;

// From the opening quote at p: the byte after the closing quote, or the
// carriage return of a string that is never closed.
uint16_t SkipQuotedText(const Workspace& ws, uint16_t p);

// The first ELSE token or carriage return at or after p.
uint16_t FindElseOrLineEnd(const Workspace& ws, uint16_t p);

// The first ':', carriage return or ELSE at or after p.
uint16_t FindStatementEnd(const Workspace& ws, uint16_t p);

// The first carriage return at or after p (the end of the line).
uint16_t FindLineEnd(const Workspace& ws, uint16_t p);

// The first carriage return at or after p, byte for byte with no regard to
// quotes, as REM, DATA and the text after a taken branch's ELSE are passed;
// p itself after one lap of the Workspace without one.
uint16_t FindRawLineEnd(const Workspace& ws, uint16_t p);

// For ON: passes `commas` commas from p; the position after the last one, or
// nothing (the statement ends first) as the end of the statement with found
// left false.
struct CommaSkip {
  uint16_t position;
  bool found;
};
CommaSkip SkipCommas(const Workspace& ws, uint16_t p, unsigned commas);

// For a false WHILE: from p, the position just after the ENDWHILE that closes
// the loop, passing over nested WHILE ... ENDWHILE pairs and on from line to
// line; nothing when the program ends first.
struct EndwhileSearch {
  uint16_t position;
  bool found;
};
EndwhileSearch FindMatchingEndwhile(const Workspace& ws, uint16_t p);

}  // namespace lum
