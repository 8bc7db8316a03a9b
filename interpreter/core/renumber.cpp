// RENUMBER: a table of (old, new) number pairs is built in the free memory
// above the program before anything changes, so that running out of numbers
// or of room leaves the program as it was; only then are the lines and the
// encoded line numbers after GOTO and its kin rewritten.
#include "interpreter/core/command_arguments.h"
#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/exec/statements.h"

#include <algorithm>
#include <optional>

namespace lum {
namespace {

constexpr uint16_t kTableEnd = 0xFFFF;
constexpr uint16_t kEntrySize = 4;       // old number, new number
constexpr uint16_t kLineTextOffset = 3;

uint16_t LineNumberAt(const Workspace& w, uint16_t line) { return w.Word(uint16_t(line + 1)); }

struct RenumberTable {
  uint16_t start;
  uint16_t end;  // the 0xFFFF word after the last entry
};

// The byte after the end marker that the walk over the length bytes
// reaches, or the end of the Workspace. A TOP poked or left below it must
// not put the table over lines that both passes still read.
uint32_t EndOfWalkedLines(const Workspace& w) {
  uint32_t line = w.page();
  while (line < 0x10000 && w.Byte(uint16_t(line)) != 0) line += w.Byte(uint16_t(line));
  return std::min<uint32_t>(line + kEndMarkerSize, 0x10000);
}

// Pass 1. Returns where the table lies; raises "Too big" when a number
// would pass 65535 and error 0 when the table would come within 256 bytes
// of the stack; warm-starts at a line numbered 0.
RenumberTable BuildTable(Interpreter& in, NumberPair pair) {
  const Workspace& w = in.ws;
  uint32_t entry = std::max<uint32_t>(w.lomem(), EndOfWalkedLines(w));
  const uint32_t table = entry;
  uint32_t next_number = pair.start;
  for (uint32_t line = w.page(); line < 0x10000 && w.Byte(uint16_t(line)) != 0;
       line += w.Byte(uint16_t(line))) {
    const uint16_t number = LineNumberAt(w, uint16_t(line));
    if (number == 0) RequestWarmStart();
    if (entry + kEntrySize + kRoomMargin >= in.stack_top) RaiseError(err::kNoRoom, Msg::RenumberSpace);
    w.SetWord(uint16_t(entry), number);
    w.SetWord(uint16_t(entry + 2), uint16_t(next_number));
    entry += kEntrySize;
    next_number += pair.step;
    if (next_number > 0xFFFF) RaiseErrorNumber(err::kTooBig);
  }
  // After an entry the margin leaves room for the end word; only a table
  // with no entries, at a TOP at or above the stack, could write it there
  // or wrap it round the Workspace.
  if (entry + 2 > in.stack_top) RaiseError(err::kNoRoom, Msg::RenumberSpace);
  w.SetWord(uint16_t(entry), kTableEnd);
  return {uint16_t(table), uint16_t(entry)};
}

// The new number of line `target`, or nothing when no line has that number.
// The end word reads as 65535 too, so only an entry before it may answer.
std::optional<uint16_t> NewNumberOf(const Workspace& w, RenumberTable table, uint16_t target) {
  for (uint16_t entry = table.start; entry < table.end; entry = uint16_t(entry + kEntrySize)) {
    const uint16_t old_number = w.Word(entry);
    if (old_number == target) return w.Word(uint16_t(entry + 2));
    if (old_number > target) break;
  }
  return std::nullopt;
}

void PrintFailedAt(Interpreter& in, uint16_t line_number) {
  PrintMessage(in, Msg::FailedAt);
  PrintNumber(in, line_number);
  NewLine(in);
}

// Pass 2: the new numbers into the lines, then every reference re-encoded.
void RewriteLines(Interpreter& in, RenumberTable table) {
  const Workspace& w = in.ws;
  uint16_t entry = table.start;
  for (uint32_t line = w.page(); line < 0x10000 && w.Byte(uint16_t(line)) != 0;
       line += w.Byte(uint16_t(line)), entry = uint16_t(entry + kEntrySize)) {
    const uint16_t new_number = w.Word(uint16_t(entry + 2));
    w.SetWord(uint16_t(line + 1), new_number);
    // A group is re-encoded only where all of it lies before the line's CR.
    const uint32_t cr = std::min<uint32_t>(line + w.Byte(uint16_t(line)), 0x10000u) - 1;
    for (uint32_t a = line + kLineTextOffset; a + kLineNumberGroupSize <= cr; ++a) {
      if (w.Byte(uint16_t(a)) != token::kLineNumber) continue;
      const uint16_t target = DecodeLineNumber(w, uint16_t(a + 1));
      if (const auto renumbered = NewNumberOf(w, table, target)) {
        EncodeLineNumber(w, *renumbered, uint16_t(a));
      } else {
        PrintFailedAt(in, new_number);
      }
    }
  }
}

}  // namespace

void StatementRenumber(Interpreter& in) {
  ClearVariables(in);
  const NumberPair pair = ParseNumberPair(in);
  RewriteLines(in, BuildTable(in, pair));
  in.funnel.ProgramChanged();
  RequestWarmStart();
}

}  // namespace lum
