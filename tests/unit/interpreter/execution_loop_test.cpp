#include "interpreter/exec/execution_loop.h"

#include <gtest/gtest.h>

#include "interpreter/core/program_store.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/program_stack.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class ExecutionLoop : public Runtime {};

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

TEST_F(ExecutionLoop, RunResetsStateAndReseedsRandom) {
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

}  // namespace
}  // namespace lum::testing
