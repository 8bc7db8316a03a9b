#include "interpreter/core/program_store.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "interpreter/core/errors.h"

namespace lum {
namespace {

using Bytes = std::vector<uint8_t>;

class ProgramStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.SetWord(ws::kPage, ws::kDefaultPage);
    ws.SetWord(ws::kHimem, ws::kDefaultHimem);
    New(ws);
  }

  // Line entry as the immediate loop does it, without the console.
  void Store(uint16_t n, std::string_view text, uint16_t stack = ws::kDefaultHimem) {
    ASSERT_TRUE(MeasureProgram(ws));
    ws.SetWord(ws::kTop, *MeasureProgram(ws));
    const LineSearch at = FindLine(ws, n);
    if (at.found) DeleteLine(ws, at.position);
    if (text.empty()) return;
    InsertLine(ws, at.position, n, Span(text), stack);
    SealMarker(ws);
  }

  static std::span<const uint8_t> Span(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
  }

  Bytes Program() const { return Bytes(mem.begin() + ws.page(), mem.begin() + ws.top()); }

  // The lines as (number, text), walked by their length bytes.
  std::map<uint16_t, std::string> Lines() const {
    std::map<uint16_t, std::string> lines;
    for (uint16_t at = ws.page(); ws.Byte(at) != 0; at += ws.Byte(at))
      lines[ws.Word(at + 1)] = std::string(mem.begin() + at + 3, mem.begin() + at + ws.Byte(at) - 1);
    return lines;
  }

  std::vector<uint8_t> mem = std::vector<uint8_t>(0x10000);
  Workspace ws{mem.data()};
};

TEST_F(ProgramStore, EmptyProgramIsThreeBytes) {
  EXPECT_EQ(ws.top() - ws.page(), 3);
  EXPECT_EQ(ws.Byte(ws.page()), 0);
  EXPECT_EQ(ws.lomem(), ws.top());
  EXPECT_EQ(ws.vartop(), ws.top());
  EXPECT_EQ(MeasureProgram(ws), ws.top());
}

TEST_F(ProgramStore, OneLineProgramBytes) {
  Store(10, "\xE0");
  EXPECT_EQ(Program(), (Bytes{0x05, 0x0A, 0x00, 0xE0, 0x0D, 0x00, 0xFF, 0xFF}));
  EXPECT_EQ(ws.lomem(), ws.top());
}

TEST_F(ProgramStore, InsertsInOrderReplacesAndDeletes) {
  Store(20, "B");
  Store(10, "A");
  Store(30, "C");
  Store(20, "BB");
  EXPECT_EQ(Lines(), (std::map<uint16_t, std::string>{{10, "A"}, {20, "BB"}, {30, "C"}}));
  Store(20, "");
  EXPECT_EQ(Lines(), (std::map<uint16_t, std::string>{{10, "A"}, {30, "C"}}));
  Store(25, "");  // deleting a line that does not exist changes nothing
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(MeasureProgram(ws), ws.top());
}

TEST_F(ProgramStore, DeletionLeavesTheVariables) {
  Store(10, "A");
  Store(20, "B");
  ws.SetWord(ws::kVartop, ws.top() + 40);
  ws.SetWord(ws::kChainHeads, 0x1234);
  const uint16_t lomem = ws.lomem();
  Store(10, "");
  EXPECT_EQ(ws.lomem(), lomem);
  EXPECT_EQ(ws.Word(ws::kChainHeads), 0x1234);
  Store(15, "X");  // an insertion clears them
  EXPECT_EQ(ws.Word(ws::kChainHeads), 0);
  EXPECT_EQ(ws.vartop(), ws.top());
}

TEST_F(ProgramStore, ClearVariablesKeepsTheResidentIntegers) {
  ws.SetDword(ws::kAtPercent, 0x090A);
  ws.SetDword(ws::kResidentIntegers + 4, 77);
  for (uint16_t a = ws::kChainHeads; a < ws::kChainHeadsEnd; a += 2) ws.SetWord(a, 0xFFFF);
  ClearVariables(ws);
  for (uint16_t a = ws::kChainHeads; a < ws::kChainHeadsEnd; a += 2) EXPECT_EQ(ws.Word(a), 0) << a;
  EXPECT_EQ(ws.Word(ws::kChainHeadsEnd), ws.page());  // PAGE, just after the heads, untouched
  EXPECT_EQ(ws.Dword(ws::kResidentIntegers + 4), 77u);
}

TEST_F(ProgramStore, FindLineAnswers) {
  Store(10, "A");
  Store(30, "C");
  const uint16_t first = ws.page(), second = ws.page() + 5;
  EXPECT_EQ(FindLine(ws, 10).position, first);
  EXPECT_TRUE(FindLine(ws, 10).found);
  EXPECT_EQ(FindLine(ws, 20).position, second);
  EXPECT_FALSE(FindLine(ws, 20).found);
  EXPECT_EQ(FindLine(ws, 0).position, first);
  const LineSearch end = FindLine(ws, 40);
  EXPECT_EQ(end.position, ws.top() - 3);
  EXPECT_FALSE(end.found);
  EXPECT_TRUE(FindLine(ws, 65535).found);  // the end marker answers for 65535
  Store(65535, "");                        // and deleting "it" removes nothing
  EXPECT_EQ(Lines().size(), 2u);
  New(ws);
  EXPECT_EQ(FindLine(ws, 10).position, ws.page());
  EXPECT_FALSE(FindLine(ws, 65535).found);
}

TEST_F(ProgramStore, Line65535IsALineLikeAnyOther) {
  Store(65535, "Z");
  Store(10, "A");
  EXPECT_TRUE(FindLine(ws, 65535).found);
  EXPECT_EQ(FindLine(ws, 65535).position, ws.page() + 5);
  EXPECT_EQ(Lines().rbegin()->first, 65535);
}

TEST_F(ProgramStore, LongestLineHasLength255) {
  Store(10, std::string(kMaxLineText, 'x'));
  EXPECT_EQ(ws.Byte(ws.page()), 255);
  EXPECT_THROW(InsertLine(ws, ws.page(), 5, Span(std::string(kMaxLineText + 1, 'x')), ws::kDefaultHimem),
               BasicError);
}

TEST_F(ProgramStore, NoRoomWithin256BytesOfTheStack) {
  const uint16_t needed = ws.top() + 5 + kRoomMargin;  // one-byte text: length 5
  Store(10, "A", needed + 1);
  EXPECT_EQ(Lines().size(), 1u);
  try {
    Store(20, "B", ws.top() + 5 + kRoomMargin);
    FAIL() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, err::kNoRoom);
    EXPECT_EQ(e.message, ErrorMessageOffset(err::kNoRoom));
  }
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_EQ(MeasureProgram(ws), ws.top());
  // The room rule adds without wrapping round 64 KB.
  ws.SetWord(ws::kPage, 0xFF00);
  New(ws);
  EXPECT_THROW(Store(10, "A", 0xFFFF), BasicError);
}

TEST_F(ProgramStore, ReplacingWithoutRoomLosesTheOldLine) {
  Store(10, "A");
  const uint16_t stack = ws.top() + kRoomMargin + 1;  // enough for "A" again, not for "AAA"
  Store(10, "A", stack);
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_THROW(Store(10, "AAA", stack), BasicError);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(ProgramStore, MalformedProgramsAreFound) {
  Store(10, "A");
  Store(20, "B");
  mem[ws.page() + 4] = 'X';  // line 10 no longer ends in CR
  EXPECT_FALSE(MeasureProgram(ws));
  // Nothing beyond the CR is checked: numbers out of order pass.
  New(ws);
  Store(10, "A");
  ws.SetWord(ws.page() + 1, 50);
  EXPECT_TRUE(MeasureProgram(ws));
}

TEST_F(ProgramStore, WalksStopAtTheWorkspaceEnd) {
  std::fill(mem.begin() + ws.page(), mem.end(), 0x0D);  // thirteen-byte lines for ever
  EXPECT_FALSE(MeasureProgram(ws));
  FindLine(ws, 65535);
  LineOfPosition(ws, 0xFFFF);
  ws.SetWord(ws::kPage, 0xFF00);
  std::fill(mem.begin() + 0xFF00, mem.end(), 0x00);
  mem[0xFFFE] = 0;
  ws.SetByte(0xFF00, 0xFE);
  mem[0xFF00 + 0xFD] = 0x0D;  // a line up to 0xFFFD, then a marker with no room for its number
  EXPECT_FALSE(MeasureProgram(ws));
}

TEST_F(ProgramStore, OldRestoresAfterNew) {
  Store(10, "\xF1");
  Store(20, "\xE0");
  const Bytes before = Program();
  New(ws);
  EXPECT_TRUE(Lines().empty());
  ASSERT_TRUE(RecoverFirstLine(ws));
  ws.SetWord(ws::kTop, *MeasureProgram(ws));
  SealMarker(ws);
  EXPECT_EQ(Program(), before);
}

TEST_F(ProgramStore, OldCannotRestoreAfterANewLine) {
  Store(10, "\xF1");
  Store(20, "\xE0");
  New(ws);
  Store(30, "X");
  New(ws);
  ASSERT_TRUE(RecoverFirstLine(ws));
  ws.SetWord(ws::kTop, *MeasureProgram(ws));
  SealMarker(ws);
  EXPECT_EQ(Lines(), (std::map<uint16_t, std::string>{{30, "X"}}));
}

TEST_F(ProgramStore, OldWithoutACarriageReturnFails) {
  std::fill(mem.begin() + ws.page(), mem.begin() + ws.page() + 256, 'x');
  mem[ws.page() + 255] = 0x0D;  // one byte beyond the search
  EXPECT_FALSE(RecoverFirstLine(ws));
  mem[ws.page() + 254] = 0x0D;
  EXPECT_TRUE(RecoverFirstLine(ws));
  EXPECT_EQ(ws.Byte(ws.page()), 255);
}

TEST_F(ProgramStore, LineOfPosition) {
  Store(10, "AAAA");  // PAGE .. PAGE+7
  Store(20, "BB");    // PAGE+8 .. PAGE+13
  const uint16_t page = ws.page();
  EXPECT_EQ(LineOfPosition(ws, page), 0);
  EXPECT_EQ(LineOfPosition(ws, page + 3), 10);
  EXPECT_EQ(LineOfPosition(ws, page + 8), 10);  // the next line's start counts for the line before
  EXPECT_EQ(LineOfPosition(ws, page + 9), 20);
  EXPECT_EQ(ws.Word(ws::kCurrentLine), 20);
  EXPECT_EQ(LineOfPosition(ws, page + 15), 0);  // beyond the end marker
  EXPECT_EQ(LineOfPosition(ws, ws::kLineBuffer), 0);
  EXPECT_EQ(ws.Word(ws::kCurrentLine), 0);
}

TEST_F(ProgramStore, RandomEditsKeepTheInvariants) {
  std::mt19937 rng(12345);
  std::map<uint16_t, std::string> model;
  bool sealed = false;  // NEW writes only the marker's first byte
  for (int step = 0; step < 3000; ++step) {
    const uint16_t n = uint16_t(1 + rng() % 400);
    std::string text;
    if (rng() % 3 != 0) text.assign(rng() % 40 + 1, char('A' + rng() % 26));
    try {
      Store(n, text, 0x2000);  // a low stack makes "No room" part of the run
      if (text.empty()) {
        model.erase(n);
      } else {
        model[n] = text;
        sealed = true;
      }
    } catch (const BasicError& e) {
      ASSERT_EQ(e.number, err::kNoRoom);
      model.erase(n);  // replaced lines are already gone
    }
    ASSERT_EQ(MeasureProgram(ws), ws.top());
    if (sealed) {
      ASSERT_EQ(Bytes(mem.begin() + ws.top() - 3, mem.begin() + ws.top()), (Bytes{0, 0xFF, 0xFF}));
    }
    ASSERT_EQ(Lines(), model) << "step " << step;
    ASSERT_LT(ws.top() + kRoomMargin, 0x2000);
  }
}

TEST(ProgramStoreFuzz, ArbitraryWorkspaceContents) {
  std::mt19937 rng(777);
  std::vector<uint8_t> mem(0x10000);
  Workspace ws(mem.data());
  for (int round = 0; round < 300; ++round) {
    for (auto& b : mem) b = uint8_t(rng() % 4 == 0 ? 0x0D : rng());
    ws.SetWord(ws::kPage, uint16_t(rng() & 0xFF00));
    if (auto top = MeasureProgram(ws)) {
      ASSERT_GE(*top, ws.page() + 3);
      ws.SetWord(ws::kTop, *top);
      SealMarker(ws);
      const LineSearch at = FindLine(ws, uint16_t(rng()));
      DeleteLine(ws, at.position);
      ASSERT_EQ(MeasureProgram(ws), ws.top());
    }
    for (int i = 0; i < 20; ++i) {
      FindLine(ws, uint16_t(rng()));
      LineOfPosition(ws, uint16_t(rng()));
    }
    RecoverFirstLine(ws);
  }
}

// The walk as the rule states it, a byte and a wrapping word at a time: the
// word-wide walk of FindLine must answer the same for any memory.
LineSearch FindLineByBytes(const Workspace& ws, uint16_t n) {
  uint32_t line = ws.page();
  if (ws.Byte(uint16_t(line)) == 0) return {uint16_t(line), false};
  for (;;) {
    const uint8_t length = ws.Byte(uint16_t(line));
    const uint16_t number = ws.Word(uint16_t(line + 1));
    if (number >= n || length == 0 || line + length >= 0x10000) return {uint16_t(line), number == n};
    line += length;
  }
}

TEST(ProgramStoreFuzz, FindLineAgreesWithTheByteWalk) {
  std::mt19937 rng(4242);
  std::vector<uint8_t> mem(0x10000);
  Workspace ws(mem.data());
  for (int round = 0; round < 600; ++round) {
    // Short lines with rising numbers reach the end of the segment, where
    // the last heads are cut off by it; a few zero lengths end walks early.
    // Every third round has long lines from lower down, so that walks of
    // blocks of lines cross into the segment's last kilobyte at every length.
    for (auto& b : mem) b = uint8_t(rng());
    const bool long_lines = round % 3 == 2;
    const uint32_t page = long_lines ? 0xE000 + rng() % 0x2000
                          : round % 2 ? 0xF000 + rng() % 0x1000
                                      : 0xFF00 + rng() % 0x100;
    uint16_t number = uint16_t(rng() % 16);
    for (uint32_t line = page; line < 0x10000;) {
      const uint8_t length = uint8_t(rng() % 64 == 0 ? 0 : long_lines ? (rng() % 2 ? 255 : 180 + rng() % 76) : 1 + rng() % 24);
      mem[line] = length;
      if (line + 1 < 0x10000) mem[line + 1] = uint8_t(number);
      if (line + 2 < 0x10000) mem[line + 2] = uint8_t(number >> 8);
      number = uint16_t(number + rng() % 8);
      line += length ? length : 1 + rng() % 24;
    }
    mem[0] = uint8_t(rng());  // the high byte of a number cut off at 0xFFFF
    ws.SetWord(ws::kPage, uint16_t(page));
    for (int i = 0; i < 40; ++i) {
      const uint16_t n = i % 4 ? uint16_t(rng() % (number + 16u)) : uint16_t(rng());
      const LineSearch fast = FindLine(ws, n), exact = FindLineByBytes(ws, n);
      ASSERT_EQ(fast.position, exact.position) << "round " << round << " line " << n;
      ASSERT_EQ(fast.found, exact.found) << "round " << round << " line " << n;
    }
  }
}

}  // namespace
}  // namespace lum
