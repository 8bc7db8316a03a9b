#pragma once
// The program in the Workspace: ProgramLines from PAGE upward in line-number
// order, each "length, number (low byte first), tokenised text, CR", closed
// by the end marker 0x00 0xFF 0xFF; TOP is the byte after the marker and the
// variable heap begins at LOMEM above it.
//
// The functions on a Workspace are the store itself and touch nothing else;
// those on an Interpreter add the console and the warm start.
#include <cstdint>
#include <optional>
#include <span>

#include "interpreter/core/interpreter.h"

namespace lum {

constexpr uint8_t kLineOverhead = 4;        // length byte, number, carriage return
constexpr uint8_t kMaxLineText = 251;       // so the length byte is at most 255
constexpr uint16_t kEndMarkerSize = 3;      // 0x00 0xFF 0xFF
constexpr uint16_t kRoomMargin = 256;       // kept free below the ProgramStack
constexpr uint16_t kOldSearchLength = 252;  // OLD looks for a CR in PAGE+3..PAGE+254

struct LineSearch {
  uint16_t position;  // first line numbered n or more, or the end marker
  bool found;         // its number is exactly n
};

// Walks the lines from PAGE: the TOP of a well-formed program, or nothing when
// a line does not end in a carriage return (or runs past the Workspace's end).
std::optional<uint16_t> MeasureProgram(const Workspace& ws);
LineSearch FindLine(const Workspace& ws, uint16_t n);
// Removes the line at `position` (nothing for the end marker); TOP drops by
// its length; the variables stay where they are.
void DeleteLine(const Workspace& ws, uint16_t position);
// Inserts line n before `position` (as FindLine gave it). Raises error 0
// "No room" unless TOP + length + 256 stays below `stack_position`.
void InsertLine(const Workspace& ws, uint16_t position, uint16_t n, std::span<const uint8_t> text,
                uint16_t stack_position);
// Writes 0xFF 0xFF at TOP - 2, then clears the variables.
void SealMarker(const Workspace& ws);
// LOMEM = VARTOP = TOP; the 56 ChainHead words to 0.
void ClearVariables(const Workspace& ws);
// 0x00 at PAGE, TOP = PAGE + 3, variables cleared.
void New(const Workspace& ws);
// Rebuilds the first length byte after NEW; false when no CR lies in reach.
bool RecoverFirstLine(const Workspace& ws);
// The number of the line holding position p, or 0 (also stored as the
// current line number, 0x04E6).
uint16_t LineOfPosition(const Workspace& ws, uint16_t p);

// On an Interpreter: a malformed program prints "Bad program", is emptied by
// New and leads to a warm start (WarmStart is thrown); these never return then.
void CheckProgram(Interpreter& in);  // sets TOP
// "Bad program", NEW and the warm start, for a check made elsewhere (a load).
[[noreturn]] void ReportBadProgram(Interpreter& in);
void SealProgram(Interpreter& in);   // CheckProgram, end marker, variables cleared
// Line entry: replaces, inserts or (empty text) deletes line n. The caller
// warm-starts afterwards.
void StoreLine(Interpreter& in, uint16_t n, std::span<const uint8_t> text);
void Old(Interpreter& in);

}  // namespace lum
