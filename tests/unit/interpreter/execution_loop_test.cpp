#include "interpreter/exec/execution_loop.h"

#include <gtest/gtest.h>

#include <random>

#include "interpreter/core/program_store.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/program_stack.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class ExecutionLoop : public Runtime {};

// The number 1 ends where B begins, which is enough to start the next statement; empty statements
// between colons do nothing.
TEST_F(ExecutionLoop, StatementsNeedNoSeparator) {
  EXPECT_EQ(Run("A=1B=2::  C=A+B"), "");
  EXPECT_EQ(Eval("C"), "3");
}

TEST_F(ExecutionLoop, RunOfAnEmptyProgramEndsAtOnce) {
  EXPECT_EQ(Run("RUN"), "");
}

TEST_F(ExecutionLoop, TraceReportsLinesEnteredFromTheirStart) {
  Store("10 A=1");
  Store("20 REM anything:A=99");
  Store("30 DEF PROCx:A=98");
  Store("100 A=A+1");
  Run("TRACE ON");
  EXPECT_EQ(Run("RUN"), "[10] [20] [30] [100] ");
  // A is 2 only if the rest of the REM and DEF lines was skipped, although both lines were
  // reported as entered.
  EXPECT_EQ(Eval("A"), "2");
  Run("TRACE 100");
  EXPECT_EQ(Run("RUN"), "[10] [20] [30] ");
  Run("TRACE OFF");
  EXPECT_EQ(Run("RUN"), "");
}

TEST_F(ExecutionLoop, StopAndEnd) {
  Store("10 A=1");
  Store("30 STOP");
  EXPECT_EQ(Run("RUN"), "\r\nSTOP at line 30\r\n");
  EXPECT_EQ(Run("STOP"), "\r\nSTOP\r\n");
  Store("30 END:A=5");
  EXPECT_EQ(Run("RUN"), "");
  EXPECT_EQ(Eval("A"), "1");
}

TEST_F(ExecutionLoop, ErrorsInAProgramNameTheirLine) {
  Store("10 A=1");
  Store("120 A=1/0");
  EXPECT_EQ(Run("RUN"), "\r\nDivision by zero at line 120\r\n");
  EXPECT_EQ(in.ws.Byte(ws::kErr), 18);
  EXPECT_EQ(in.ws.Word(ws::kErl), 120);
  EXPECT_EQ(Run("A=1/0"), "\r\nDivision by zero\r\n");
  // An error in a directly typed line has no line number, so ERL goes back to 0 instead of keeping
  // 120.
  EXPECT_EQ(in.ws.Word(ws::kErl), 0);
}

TEST_F(ExecutionLoop, AnUntrappedErrorSwitchesTraceAndAutoOff) {
  Run("TRACE ON");
  in.ws.SetWord(ws::kAutoLine, 100);
  Run("X=nosuch");
  EXPECT_EQ(in.ws.Word(ws::kTraceLimit), 0);
  EXPECT_EQ(in.ws.Word(ws::kAutoLine), 0);
  EXPECT_EQ(in.ws.Byte(ws::kStarOpt), 1);
}

TEST_F(ExecutionLoop, OnErrorContinuesForEveryErrorButNoRoom) {
  // The handler text is the rest of a line: point OnErrorPosition at it.
  Store("10 A=1/0");
  Store("20 B=7:END");
  Run("A=0");
  const uint16_t line20 = uint16_t(in.ws.page() + in.ws.Byte(in.ws.page()));
  in.ws.SetWord(ws::kOnErrorPosition, uint16_t(line20 + 3));
  // RUN clears the handler, so start the program the way GOTO would.
  TakeOutput();
  try {
    Tokenise("B=0", true);
    ExecuteTopLevel(in, uint16_t(in.ws.page() + 3));
  } catch (...) {
  }
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_EQ(Eval("B"), "7");
  EXPECT_EQ(in.ws.Byte(ws::kErr), 18);
  EXPECT_EQ(in.ws.Word(ws::kErl), 10);
}

// The flag is set before the line runs, so the error comes before the assignment and A is never
// created. Raising it also clears the flag, or the next statement would stop as well.
TEST_F(ExecutionLoop, EscapeIsRaisedAtTheNextStatement) {
  in.escape_flag = 0xFF;
  EXPECT_EQ(Run("A=1"), "\r\nEscape\r\n");
  EXPECT_EQ(in.escape_flag, 0);
  EXPECT_EQ(Eval("A"), "Error 26: No such variable");
}

TEST_F(ExecutionLoop, WhatCannotStartAStatement) {
  for (const char* line : {"1", ")", "AND", "ELSE A=1"}) {
    const std::string out = Run(line);
    if (std::string(line) == "ELSE A=1") {
      EXPECT_EQ(out, "") << line;  // ELSE skips the rest of the line
    } else {
      EXPECT_EQ(out, "\r\nSyntax error\r\n") << line;
    }
  }
}

TEST_F(ExecutionLoop, TokenLineSearchLooksAtTheFirstByteOnly) {
  Store("10 A=1:DATA 1");
  Store("20 DATA 2");
  Store("30 DATA 3");
  TokenLine found = TokenLineSearch(in, token::kData, in.ws.page());
  ASSERT_TRUE(found.found);
  EXPECT_EQ(in.ws.Word(uint16_t(found.position - 2)), 20);
  found = TokenLineSearch(in, token::kDef, in.ws.page());
  EXPECT_FALSE(found.found);
  EXPECT_EQ(found.position, in.ws.top() - 3 - 1);
  New(in.ws);
  EXPECT_EQ(TokenLineSearch(in, token::kData, in.ws.page()).position, in.ws.page() - 1);
}

// The search byte by byte, every address wrapping, at most 0x10000 lines.
TokenLine TokenLineSearchByBytes(const Workspace& ws, uint8_t token, uint16_t start) {
  uint16_t line = start;
  for (uint32_t n = 0; n < 0x10000; ++n) {
    // The zero length is tested before the token, so an end marker never counts as a match,
    // whatever its fourth byte holds.
    if (ws.Byte(line) == 0) return {false, uint16_t(line - 1)};
    if (ws.Byte(uint16_t(line + 3)) == token) return {true, uint16_t(line + 3)};
    line = uint16_t(line + ws.Byte(line));
  }
  // Lengths that wrap round the segment can form a loop with no marker; the bound ends it, one
  // byte before the line that would come next.
  return {false, uint16_t(line - 1)};
}

// Line heads of every length, end markers (whose fourth byte may be the
// token), starts low and in the segment's top kilobytes, and chains without
// a marker that only the bound of 0x10000 lines ends.
TEST_F(ExecutionLoop, TokenLineSearchAgreesWithTheByteWalk) {
  std::mt19937 rng(2026);
  const Workspace& ws = in.ws;
  for (int round = 0; round < 200; ++round) {
    const int kind = round % 4;
    for (uint32_t a = 0; a < 0x10000; ++a) {
      const uint32_t r = rng();
      uint8_t b = uint8_t(r);
      if (kind == 0 && (r >> 8) % 64 == 0) b = 0;  // markers here and there
      // Bytes run from 1 to 255, so a search for token 0 finds neither a match nor a marker and
      // takes all 0x10000 steps. That is why this kind tries only 4 starts.
      if (kind == 1) b = uint8_t(1 + (r >> 8) % 255);  // no marker at all
      if (kind == 2) b = (r >> 8) % 3 == 0 ? token::kData : uint8_t(180 + (r >> 12) % 76);  // long lines
      if (kind == 3) b = (r >> 8) % 97 == 0 ? 0 : (r >> 16) % 2 ? token::kData : uint8_t(4 + (r >> 20) % 8);
      ws.SetByte(uint16_t(a), b);
    }
    for (int k = 0; k < (kind == 1 ? 4 : 40); ++k) {
      // Odd rounds start in the top 8 KB, where a few lines are enough to carry the walk past the
      // segment's end.
      const uint16_t start = k % 2 ? uint16_t(0xE000 + rng() % 0x2000) : uint16_t(rng());
      for (const uint8_t token : {token::kData, uint8_t(0)}) {
        const TokenLine expected = TokenLineSearchByBytes(ws, token, start);
        const TokenLine found = TokenLineSearch(in, token, start);
        EXPECT_EQ(found.found, expected.found) << round << " from " << start;
        EXPECT_EQ(found.position, expected.position) << round << " from " << start;
      }
    }
  }
}

TEST_F(ExecutionLoop, RunResetsStateAndReseedsRandom) {
  // This is the low byte of the BIOS tick count, from which RUN reseeds. Two left rotations take
  // 0x41 to 0x82 and then 0x05, while state byte 2 keeps its old value.
  machine.memory().Write8(0x046C, 0x41);
  Store("10 A=1");
  for (int i = 0; i < 5; ++i) in.ws.SetByte(uint16_t(ws::kRandomState + i), 0x11);
  Run("Q=5");
  Run("RUN");
  EXPECT_EQ(in.ws.Byte(ws::kRandomState + 2), 0x11);
  EXPECT_EQ(in.ws.Byte(ws::kRandomState + 3), 0x05);  // 0x41 rotated left twice
  EXPECT_EQ(in.ws.Byte(ws::kRandomState + 4), 0xFF);  // bit 6 was set
  EXPECT_EQ(Eval("Q"), "Error 26: No such variable");
}

// A tick byte of 0 on a fresh start's zero state would leave every bit of
// the generator zero, and RND(1) would give 0 for ever.
TEST_F(ExecutionLoop, RunNeverSeedsTheGeneratorWithNothing) {
  for (const uint32_t tick : {0x000u, 0x100u, 0x1234500u}) {
    machine.memory().Write32(0x046C, tick);
    for (int i = 0; i < 5; ++i) in.ws.SetByte(uint16_t(ws::kRandomState + i), 0);
    Run("RUN");
    EXPECT_EQ(in.ws.Byte(ws::kRandomState + 4), 0x01) << tick;
    EXPECT_NE(Eval("RND(1)+RND(1)"), "0") << tick;
  }
}

}  // namespace
}  // namespace lum::testing
