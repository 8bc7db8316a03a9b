#pragma once
// The program in the Workspace: ProgramLines from PAGE upward in line-number
// order, each "length, number (low byte first), tokenised text, CR", closed
// by the end marker 0x00 0xFF 0xFF; TOP is the byte after the marker and the
// variable heap begins at LOMEM above it.
//
// The functions on a Workspace are the store itself and touch nothing else;
// those on an Interpreter add the console and the warm start.
#include <bit>
#include <cstdint>
#include <cstring>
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
inline LineSearch FindLine(const Workspace& ws, uint16_t n);
// Removes the line at `position` (nothing for the end marker); TOP drops by
// its length; the variables stay where they are.
void DeleteLine(const Workspace& ws, uint16_t position);
// Inserts line n before `position` (as FindLine gave it). Raises error 0
// "No room" unless TOP + length + 256 stays below `stack_position`.
void InsertLine(const Workspace& ws, uint16_t position, uint16_t n, std::span<const uint8_t> text,
                uint16_t stack_position);
// Where a walk for a line may begin instead of PAGE: every line before
// `position` (a line's head or the end marker) is numbered below `number`,
// so a walk for any number from `number` up passes them all.
struct EntryHint {
  uint16_t position;
  uint16_t number;
};
// Line entry on the store alone: replaces, inserts or (empty text) deletes
// line n; "No room" as InsertLine raises it. The walk for n begins at
// `hint` when it holds for n; what is returned holds for the next line
// entered, unless something else changes the program in between.
EntryHint PutLine(const Workspace& ws, uint16_t n, std::span<const uint8_t> text, uint16_t stack_position,
                  std::optional<EntryHint> hint = std::nullopt);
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

// On an Interpreter the same, told to the write funnel: every change to the
// program, PAGE or TOP and every clearing of the variables made for the
// interpreter goes through these.
void ClearVariables(Interpreter& in);
void New(Interpreter& in);
// PAGE := page (already rounded), nothing else changed.
void SetPage(Interpreter& in, uint16_t page);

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

// The walk from the line at `line` for the heads that may come near the end
// of the Workspace: FindLine's careful part.
LineSearch FindLineFrom(const Workspace& ws, uint32_t line, uint16_t n);

static_assert(std::endian::native == std::endian::little, "line numbers are read as host words");

// The number of the line whose whole head is at `at`.
inline uint16_t NumberAtHead(const uint8_t* at) {
  uint16_t number;
  std::memcpy(&number, at + 1, 2);  // stored low byte first, as the host keeps it
  return number;
}

// One line of FindLine's walk at a whole head: false when the walk ends at
// it because its number is n or more, else `at` moves on by the line's
// length. The end marker's zero length keeps `at` where it is, so that the
// following steps fail as well or stay put too: the end of a block of steps
// tests for it once.
[[gnu::always_inline]] inline bool PassesLine(const uint8_t*& at, uint16_t n) {
  if (NumberAtHead(at) >= n) return false;
  at += *at;
  return true;
}

// Every jump walks the lines from PAGE, so the walk is inline and its common
// part costs one word, one byte and one add per line: from a head at
// kLastBlockStart or below, the next eight heads (each at most 255 bytes on)
// still lie whole inside the segment, so a block of eight lines needs a
// single segment test, and a single test for the end marker. True when the
// walk from `at` (a whole head) ended at `at`, the answer being its number
// against n; false when `at` is the first head beyond the blocks' reach,
// where FindLineFrom's walk goes on.
[[gnu::always_inline]] inline bool WalkLineBlocks(const uint8_t* base, const uint8_t*& at, uint16_t n) {
  constexpr uint32_t kLastWholeHead = 0x10000 - 4;
  constexpr uint32_t kLinesPerBlock = 8;  // the steps written out below
  constexpr uint32_t kLastBlockStart = kLastWholeHead - kLinesPerBlock * 255;
  while (at <= base + kLastBlockStart) {
    if (!(PassesLine(at, n) && PassesLine(at, n) && PassesLine(at, n) && PassesLine(at, n) && PassesLine(at, n) &&
          PassesLine(at, n) && PassesLine(at, n) && PassesLine(at, n))) {
      return true;
    }
    // A zero length stopped the walk (its number, below n, answers "not
    // found"), or the eighth step came to the marker, whose number answers.
    if (*at == 0) return true;
  }
  return false;
}

inline LineSearch FindLine(const Workspace& ws, uint16_t n) {
  const uint8_t* base = ws.base();
  const uint32_t page = ws.page();
  if (base[page] == 0) return {uint16_t(page), false};
  const uint8_t* at = base + page;
  if (WalkLineBlocks(base, at, n)) return {uint16_t(at - base), NumberAtHead(at) == n};
  return FindLineFrom(ws, uint32_t(at - base), n);
}

}  // namespace lum
