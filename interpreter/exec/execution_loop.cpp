// The statement loop: per statement one store of StatementPosition, one
// Escape test, a skip over blanks and colons and one table dispatch. Nothing
// is allocated here; all state is the position and the ProgramStack.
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
#include "interpreter/host/channels.h"
#include "platform/machine/machine.h"

namespace lum {

namespace {

// The machine's poll point (ticks, key events) runs every few statements: a
// key or a tick is still seen within microseconds, and the loop stays cheap.
constexpr uint8_t kStatementsPerPoll = 32;

inline void PollPoint(Interpreter& in) {
  const uint8_t left = uint8_t(in.poll_countdown - 1);
  in.poll_countdown = left;
  if (left == 0) [[unlikely]] {
    in.poll_countdown = kStatementsPerPoll;
    in.machine.Poll();
  }
  if (in.escape_flag) [[unlikely]] PollEscape(in);
}

// The Workspace keeps words low byte first, as the host does, so a word at a
// fixed address is moved in one piece.
static_assert(std::endian::native == std::endian::little);

inline void SetFixedWord(uint8_t* base, uint16_t address, uint16_t v) { std::memcpy(base + address, &v, 2); }

// What the first byte of a statement starts, so that the loop tells the usual
// kinds apart by one load and a test each: a statement token (the extension
// prefix aside, which is followed by its token without blanks), a line's end,
// an assignment (letters and the other plain bytes from "A" up, to a variable
// or to an unknown statement the assignment reports), blanks and colons to
// pass, and the few bytes looked at one by one.
enum class StatementStart : uint8_t { Token, LineEnd, Assignment, Separator, Other };

constexpr std::array<StatementStart, 256> kStatementStarts = [] {
  std::array<StatementStart, 256> starts{};
  for (unsigned b = 0; b < 256; ++b) {
    starts[b] = b >= kFirstStatementToken && b != token::kExtension ? StatementStart::Token
                : b >= 'A' && b < 0x80                             ? StatementStart::Assignment
                                                                   : StatementStart::Other;
  }
  starts[kCarriageReturn] = StatementStart::LineEnd;
  starts[' '] = starts[':'] = StatementStart::Separator;
  return starts;
}();

// The statement of the token `b` at p: the handler is entered on the first
// byte after the token's blanks; gives the position it leaves.
[[gnu::always_inline]] inline uint16_t RunTokenStatement(Interpreter& in, const uint8_t* base, uint16_t p, uint8_t b) {
  p = uint16_t(p + 1);
  while (base[p] == ' ') p = uint16_t(p + 1);
  in.position = p;
  kStatementTable[size_t(b) - kFirstStatementToken](in);
  return in.position;
}

[[gnu::always_inline]] inline uint16_t RunAssignment(Interpreter& in, uint16_t p) {
  in.position = p;
  Assign(in);
  return in.position;
}

// The usual statement after a colon or at a line's start, a token or an
// assignment, carried out (true, p the position it leaves).
[[gnu::always_inline]] inline bool RanUsualStatement(Interpreter& in, const uint8_t* base, uint16_t& p, uint8_t b,
                                                    StatementStart start) {
  if (start == StatementStart::Token) {
    p = RunTokenStatement(in, base, p, b);
    return true;
  }
  if (start == StatementStart::Assignment) {
    p = RunAssignment(in, p);
    return true;
  }
  return false;
}

// The bytes of StatementStart::Other: ELSE, "*", "=", the extension prefix,
// and the rest, which go to the assignment.
void RunOtherStatement(Interpreter& in, uint16_t p, uint8_t b);

}  // namespace

void RunStatements(Interpreter& in) {
  uint8_t* base = in.ws.base();
  // The position in hand: after a line's end the loop knows it without
  // reading it back, after a statement it reads what the statement left.
  uint16_t p = in.position;
  uint8_t b;
  StatementStart start;
  for (;;) {
    SetFixedWord(base, ws::kStatementPosition, p);
    PollPoint(in);
    b = base[p];
    start = kStatementStarts[b];
  classified:
    // A statement's end, a colon or a line's end, is the usual byte here.
    if (start == StatementStart::Separator) {
      // The usual single blank or colon is passed before the bounded loop;
      // a statement token or an assignment is the usual byte after it.
      b = base[p = uint16_t(p + 1)];
      start = kStatementStarts[b];
      if (RanUsualStatement(in, base, p, b, start)) continue;
      for (uint32_t n = 1; start == StatementStart::Separator && n < 0x10000; ++n) {
        b = base[p = uint16_t(p + 1)];
        start = kStatementStarts[b];
      }
    }
    if (start == StatementStart::LineEnd) {
      // The pass at the next line's start, where a token or an assignment
      // is the usual byte.
      p = StartLine(in, base, uint16_t(p + 1));
      SetFixedWord(base, ws::kStatementPosition, p);
      PollPoint(in);
      b = base[p];
      start = kStatementStarts[b];
      if (RanUsualStatement(in, base, p, b, start)) continue;
      goto classified;
    }
    if (RanUsualStatement(in, base, p, b, start)) continue;
    if (b == '=') {
      in.position = uint16_t(p + 1);
      StatementFunctionReturn(in);
      return;
    }
    RunOtherStatement(in, p, b);
    p = in.position;
  }
}

namespace {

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

}  // namespace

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
