// What the statement loop does around its statements: the statements that
// are not a token's, entering lines (TRACE, the end marker), END, RUN and
// the search for DATA and DEF lines. The loop itself runs compiled units
// (interpreter/vm/dispatch_loop.cpp).
#include "interpreter/exec/execution_loop.h"

#include <array>
#include <bit>
#include <cstring>

#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokens.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/assignment.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/services/channels.h"
#include "platform/machine/machine.h"

namespace lum {

void RunOtherStatement(Interpreter& in, uint16_t p, uint8_t b) {
  in.position = uint16_t(p + 1);
  switch (b) {
    case token::kExtension:
      kStatementTable[size_t(b) - kFirstStatementToken](in);
      break;
    case token::kElse:
      SkipRestOfLine(in);
      break;
    case '*':
      // The whole rest of the line is the command, ":" included.
      ExecuteOsCommand(in, uint16_t(p + 1));
      in.position = uint16_t(p + 1);
      SkipRestOfLine(in);
      break;
    default:
      in.position = p;
      Assign(in);
      break;
  }
}

void StartTracedLine(Interpreter& in, uint16_t line) {
  const uint16_t number = in.ws.Word(uint16_t(line + 1));
  if (number <= in.ws.Word(ws::kTraceLimit)) {
    PrintChar(in, '[');
    PrintNumber(in, number);
    PrintChar(in, ']');
    PrintChar(in, ' ');
  }
  in.position = uint16_t(line + 3);
}

void SkipRestOfLine(Interpreter& in) { StartLine(in, uint16_t(FindRawLineEnd(in.ws, in.position) + 1)); }

bool AtStatementEnd(Interpreter& in) { return IsStatementEnd(SkipSpaces(in)); }

void ExpectStatementEnd(Interpreter& in) {
  if (!AtStatementEnd(in)) RaiseErrorNumber(err::kSyntax);
}

void EndProgram(Interpreter& in) {
  if (LineOfPosition(in.ws, in.ws.Word(ws::kStatementPosition)) != 0) CloseChannel(in, 0);
  RequestWarmStart();
}

namespace {

// One line of the search in a block: false when the fourth byte at `at` is
// the token (a line that begins with it, or the end marker, told apart by
// its length), else `at` moves on by the length. The marker's zero length
// keeps `at` where it is, so that the following steps stay there too.
[[gnu::always_inline]] inline bool PassesTokenLine(const uint8_t*& at, uint8_t token) {
  if (at[3] == token) return false;
  at += *at;
  return true;
}

}  // namespace

// RESTORE searches from PAGE on every use. From a line at kLastBlockStart or
// below, the next eight lines (each at most 255 bytes on) lie whole inside
// the segment, so a block of eight lines needs one segment test and one test
// for the marker; the lines beyond the blocks' reach are walked one by one,
// every address wrapping. Both count the lines, so that a chain without a
// marker ends after 0x10000 lines wherever it runs.
TokenLine TokenLineSearch(const Interpreter& in, uint8_t token, uint16_t start) {
  constexpr uint32_t kLinesPerBlock = 8, kMostLines = 0x10000;
  constexpr uint32_t kLastBlockStart = 0xFFFF - kLinesPerBlock * 255;
  const uint8_t* const base = in.ws.base();
  const uint8_t* at = base + start;
  uint32_t n = 0;
  for (; at <= base + kLastBlockStart && n < kMostLines; n += kLinesPerBlock) {
    if (!(PassesTokenLine(at, token) && PassesTokenLine(at, token) && PassesTokenLine(at, token) &&
          PassesTokenLine(at, token) && PassesTokenLine(at, token) && PassesTokenLine(at, token) &&
          PassesTokenLine(at, token) && PassesTokenLine(at, token))) {
      const uint16_t line = uint16_t(at - base);
      return *at != 0 ? TokenLine{true, uint16_t(line + 3)} : TokenLine{false, uint16_t(line - 1)};
    }
    if (*at == 0) return {false, uint16_t(at - base - 1)};
  }
  const Workspace& ws = in.ws;
  uint16_t line = uint16_t(at - base);
  for (; n < kMostLines; ++n) {
    const uint8_t length = ws.Byte(line);
    if (length == 0) break;
    if (ws.Byte(uint16_t(line + 3)) == token) return {true, uint16_t(line + 3)};
    line = uint16_t(line + length);
  }
  return {false, uint16_t(line - 1)};
}

void RunProgram(Interpreter& in) {
  const Workspace& ws = in.ws;
  ResetProgramStack(in);
  // Two bytes of RND's state come from the tick count: its low byte rotated
  // left by two, and a sign byte from its bit 6.
  const uint8_t tick = uint8_t(ReadClock(in));
  ws.SetByte(ws::kRandomState + 3, uint8_t(tick << 2 | tick >> 6));
  ws.SetByte(ws::kRandomState + 4, (tick & 0x40) ? 0xFF : 0x00);
  // A tick byte of 0 on the state a fresh start leaves would make all 33
  // bits zero, and the shift register would give 0 for ever after: its
  // 33rd bit is set instead, the least change that keeps it running.
  if (ws.Dword(ws::kRandomState) == 0 && (ws.Byte(ws::kRandomState + 4) & 1) == 0)
    ws.SetByte(ws::kRandomState + 4, 0x01);
  ClearVariables(in);
  ws.SetWord(ws::kOnErrorPosition, 0);
  ws.SetWord(ws::kDataPointer, TokenLineSearch(in, token::kData, ws.page()).position);
  StartLine(in, ws.page());
}

void StatementExtension(Interpreter& in) {
  const uint8_t b = in.ws.Byte(in.position);
  if (b >= kFirstExtensionStatement && b <= kLastExtensionStatement) {
    ++in.position;
    SkipSpaces(in);
    kExtensionStatementTable[b - kFirstExtensionStatement](in);
    return;
  }
  // An extension function is no statement; a plain byte after the prefix is
  // the start of an OSCLI string.
  if (b >= 0x80) RaiseErrorNumber(err::kSyntax);
  StatementOscli(in);
}

}  // namespace lum
