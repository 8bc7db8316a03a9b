// The indirection places ?, !, $ and the two-operand forms, and the
// pseudo-variable assignments.
#include <gtest/gtest.h>

#include "interpreter/exec/program_stack.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

// Runs statement lines on the interpreter fixture and checks the memory or the value they leave,
// or the error text they print. The lines of one test share a single interpreter, so later ones
// build on the variables, bytes and memory limits set before them.
class Indirection : public Runtime {};

TEST_F(Indirection, BytesWordsAndStrings) {
  // A byte store keeps the low eight bits: 300 - 256 = 44.
  Run("?&600=300");
  EXPECT_EQ(Eval("?&600"), "44");
  Run("!&600=-1");
  EXPECT_EQ(Eval("?&603"), "255");
  Run("$&600=\"abcd\"");
  EXPECT_EQ(in.ws.Byte(0x604), 0x0D);
  EXPECT_EQ(Eval("$&600"), "\"abcd\"");
  EXPECT_EQ(Eval("?&600+1"), "98");  // (?&600)+1
  Run("?&601=7");
  EXPECT_EQ(Eval("?(&600+1)"), "7");
}

TEST_F(Indirection, TwoOperandForms) {
  Run("A%=&600:A%?2=7");
  EXPECT_EQ(in.ws.Byte(0x602), 7);
  Run("A%!0=&01020304");
  EXPECT_EQ(Eval("!A%"), std::to_string(0x01020304));
  // The base is cut to a whole number, not rounded: 1536.9 gives address 1536.
  Run("R=1536.9:R?0=9");
  EXPECT_EQ(in.ws.Byte(1536), 9);
  // A string variable is never a base: the "?" stays in the text.
  EXPECT_EQ(Run("S$=\"x\":S$?1=2"), "\r\nMistake\r\n");
}

// The CR is looked for within 256 bytes, so the longest string has 255 characters, with its CR at
// 0x90FF.
TEST_F(Indirection, AStringWithoutCarriageReturnReadsEmpty) {
  for (int i = 0; i < 256; ++i) in.ws.SetByte(uint16_t(0x9000 + i), 'q');
  EXPECT_EQ(Eval("$&9000"), "\"\"");
  in.ws.SetByte(0x90FF, 0x0D);
  EXPECT_EQ(Eval("$&9000"), "\"" + std::string(255, 'q') + "\"");
}

TEST_F(Indirection, AssignmentErrors) {
  EXPECT_EQ(Run("LET A$=5"), "\r\nType mismatch\r\n");
  EXPECT_EQ(Run("A=\"s\""), "\r\nType mismatch\r\n");
  EXPECT_EQ(Run("A 5"), "\r\nMistake\r\n");
  EXPECT_EQ(Run("+1"), "\r\nSyntax error\r\n");
}

TEST_F(Indirection, PseudoVariables) {
  Run("PAGE=&1234");
  EXPECT_EQ(in.ws.page(), 0x1200);
  in.ws.SetWord(ws::kPage, ws::kDefaultPage);

  Run("LOMEM=&9000:A=1");
  EXPECT_EQ(in.ws.lomem(), 0x9000);
  EXPECT_EQ(in.ws.Word(0x046C), 0x9000);  // A's record
  Run("CLEAR");
  EXPECT_EQ(in.ws.lomem(), in.ws.top());

  EXPECT_EQ(Run("TIME=12345"), "");
  // This is machine address 0x046C, the BIOS tick count, not the Workspace offset of the same
  // number used for A above.
  EXPECT_EQ(machine.memory().Read32(0x046C), 12345u);
  EXPECT_EQ(Run("PAGE 5"), "\r\nMistake\r\n");
  EXPECT_EQ(Run("PTR 5=1"), "\r\nMissing #\r\n");
  // The = is checked before the channel: 5 is not open here either.
  EXPECT_EQ(Run("PTR#5 1"), "\r\nMistake\r\n");
  EXPECT_EQ(Run("PTR#5=1"), "\r\nChannel\r\n");  // not open

  Run("HIMEM=&8000");
  EXPECT_EQ(in.stack_top, 0x8000);
  const uint16_t vartop = in.ws.vartop();
  EXPECT_EQ(Run("HIMEM=" + std::to_string(vartop + 255)), "\r\nNo room\r\n");
  // A stack top of exactly VARTOP + 256 would break the room rule itself.
  EXPECT_EQ(Run("HIMEM=" + std::to_string(vartop + 256)), "\r\nNo room\r\n");
  // The lowest value accepted, one more than VARTOP + 256.
  EXPECT_EQ(Run("HIMEM=" + std::to_string(vartop + 257)), "");
  EXPECT_EQ(in.ws.himem(), vartop + 257);
  EXPECT_EQ(in.stack_top, vartop + 257);
}

}  // namespace
}  // namespace lum::testing
