// VDU, WIDTH, CLS, REPORT, PUT, CLOSE#, BPUT#, CALL and USR.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "interpreter/core/workspace.h"
#include "platform/machine/port_bus.h"
#include "runtime_fixture.h"
#include "system_test_console.h"

namespace lum::testing {
namespace {

// Runs BASIC source through the fixture and checks what it prints, what it evaluates to and which
// Workspace bytes it leaves. Run executes a line as at the prompt, Store followed by RUN executes
// a program, and Eval gives a value as text. Within a test the Interpreter keeps its state, so the
// order of the lines matters: A% and the other integer variables set by one Run supply the
// registers of a later CALL or USR.
class SystemStatements : public Runtime {
 protected:
  uint16_t Word(uint16_t a) { return in.ws.Word(a); }
  uint8_t Byte(uint16_t a) { return in.ws.Byte(a); }
};

TEST_F(SystemStatements, VduSendsBytesAndWords) {
  EXPECT_EQ(Run("VDU 7"), "\x07");
  // The semicolon sends 65 as a word, low byte first: &41, &00, then 66 as &42. The explicit
  // length 3 keeps the embedded zero in the expected string.
  EXPECT_EQ(Run("VDU 65;66"), std::string("A\0B", 3));
  EXPECT_EQ(Run("VDU 1,2 3"), "\x01\x02\x03");
  EXPECT_EQ(Run("VDU &4241;"), "AB");
  // Only the low byte goes out: 321 is &141, which sends &41, and -1 sends &FF.
  EXPECT_EQ(Run("VDU 321,-1"), "A\xFF");
  EXPECT_EQ(Byte(ws::kCount), 0);  // uncounted
  EXPECT_EQ(Run("VDU"), "\r\nSyntax error\r\n");
  EXPECT_EQ(Run("VDU \"a\""), "\r\nType mismatch\r\n");
}

TEST_F(SystemStatements, WidthClsAndReport) {
  Run("WIDTH 20");
  EXPECT_EQ(Byte(ws::kWidth), 20);
  Run("WIDTH 256+7");
  EXPECT_EQ(Byte(ws::kWidth), 7);
  in.ws.SetByte(ws::kCount, 9);
  Run("CLS");
  EXPECT_EQ(Byte(ws::kCount), 0);
  // The banner line is 34 characters long, so only it is pinned; the second REPORT supplies
  // whatever follows.
  EXPECT_EQ(Run("REPORT"), "MS-DOS LUM BASIC    Version 3.06\r\n" + Run("REPORT").substr(34));
  Run("X=1/0");
  EXPECT_EQ(Run("REPORT"), "Division by zero");
}

TEST_F(SystemStatements, PutWritesAPort) {
  uint8_t seen = 0;
  uint16_t seen_port = 0;
  in.machine.ports().Map(0x300, 1, [](uint16_t) { return uint8_t(0x5A); },
                         [&](uint16_t port, uint8_t v) { seen_port = port, seen = v; });
  // The port keeps its low 16 bits (&10300 becomes &300) and the value its low 8 (&1FF becomes
  // &FF).
  Run("PUT &10300,&1FF");
  EXPECT_EQ(seen_port, 0x300);
  EXPECT_EQ(seen, 0xFF);
  EXPECT_EQ(Eval("GET(&300)"), "90");
  EXPECT_EQ(Run("PUT 1"), "\r\nMissing ,\r\n");
}

TEST_F(SystemStatements, ChannelStatementsNeedTheirHash) {
  EXPECT_EQ(Run("CLOSE 1"), "\r\nMissing #\r\n");
  EXPECT_EQ(Run("BPUT 1,2"), "\r\nMissing #\r\n");
  EXPECT_EQ(Run("CLOSE #256"), "\r\nChannel\r\n");
  EXPECT_EQ(Run("CLOSE #0"), "");
}

TEST_F(SystemStatements, OsCallsPrintAndReadKeys) {
  EXPECT_EQ(Run("A%=65:CALL &FFEE"), "A");
  EXPECT_EQ(Run("A%=66:CALL &FFE3:A%=13:CALL &FFE3:CALL &FFE7:CALL &FFF4:CALL &FFF1"), "B\n\r\n\r");
  EXPECT_EQ(Byte(ws::kCount), 0);
  QueueKeys("k");
  EXPECT_EQ(Eval("USR(&FFE0) AND &FF"), "107");
  Run("A%=65:X%=2:Y%=3:F%=4");
  // The result packs F%, Y%, X% and A% from the highest byte down: 4, 3, 2 and 65 (&41).
  EXPECT_EQ(Eval("USR(&FFEE)=&04030241"), "-1");
  Run("A%=7");
  EXPECT_EQ(Eval("USR(&FFE7)=&0403020D"), "-1");
  EXPECT_EQ(Eval("USR(&1FFF4)=&04030207"), "-1");  // only the low 16 bits are the address
}

TEST_F(SystemStatements, CallBuildsTheParameterBlock) {
  // Evaluating tokenises into the LineBuffer, so the block is read first.
  auto block = [&] { return std::string(reinterpret_cast<const char*>(in.ws.At(0x300)), 16); };
  auto address = [&](const char* place) {
    const int a = std::stoi(Eval(std::string("VARPTR(") + place + ")"));
    return std::string{char(a & 0xFF), char(a >> 8)};
  };
  Store("10 B$=\"text\":CALL &FFF4,A%,B$");
  Run("RUN");
  std::string got = block();
  // The count 2 comes first, then a type byte and a low-first address for each parameter: 4 and
  // &0404 for A%, &81 and the descriptor's address for B$.
  EXPECT_EQ(got.substr(0, 7), std::string("\x02\x04\x04\x04\x81", 5) + address("B$"));
  Store("10 DIM D%(3):CALL &FFF4,X,D%(2),?&900,!&A00,$&B00");
  Run("RUN");
  got = block();
  // Five parameters fill 1 + 5 * 3 = 16 bytes. The places ?, ! and $ carry types 0, 4 and &80 with
  // the address as written.
  EXPECT_EQ(got.substr(0, 16), "\x05\x05" + address("X") + "\x04" + address("D%(2)") +
                                   std::string("\x00\x00\x09\x04\x00\x0A\x80\x00\x0B", 9));
  EXPECT_EQ(Run("CALL &FFF4,1"), "\r\nSyntax error\r\n");
}

// The block is the LineBuffer, where a line typed at the prompt runs: the
// line comes back intact after the call.
TEST_F(SystemStatements, CallAtThePromptKeepsItsLine) {
  // Seven parameters make a block of 22 bytes over the start of this very line, so HI appears only
  // if the text after the CALL is put back.
  EXPECT_EQ(Run("CALL &FFF4,A%,B%,C%,D%,E%,F%,G%:A%=72:CALL &FFEE:A%=73:CALL &FFEE"), "HI");
  EXPECT_EQ(Eval("A%"), "73");
  Tokenise("CALL &FFF4,A%,B%:A%=1", true);
  const std::string line(reinterpret_cast<const char*>(in.ws.At(0x300)), 24);
  Run("CALL &FFF4,A%,B%:A%=1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.ws.At(0x300)), 24), line);
}

TEST_F(SystemStatements, CallInAProgramLeavesItsBlock) {
  Store("10 CALL &FFF4,A%,B%");
  Run("RUN");
  EXPECT_EQ(Byte(0x300), 2);
  EXPECT_EQ(Word(0x305), 0x0408);
}

TEST_F(SystemStatements, CallInAProcedureCalledAtThePromptKeepsTheLine) {
  Store("10 DEF PROCc:CALL &FFF4,A%,B%,C%,D%,E%:ENDPROC");
  EXPECT_EQ(Run("PROCc:A%=79:CALL &FFEE:A%=75:CALL &FFEE"), "OK");
}

TEST_F(SystemStatements, TooManyParametersForTheBlock) {
  std::string line = "CALL &FFF4";
  for (int k = 0; k < 86; ++k) line += ",A";
  // 86 parameters need 1 + 86 * 3 = 259 bytes, which from &0300 would reach &0402. This dword lies
  // in the way and shows any overrun.
  in.ws.SetDword(0x0400, 0x090A);
  EXPECT_EQ(Run(line), "\r\nArguments\r\n");
  EXPECT_EQ(in.ws.Dword(0x0400), 0x090Au);
}

TEST_F(SystemStatements, UsrOfAnEntryThatReturnsAtOnce) {
  Run("B%=&1234");
  EXPECT_EQ(Eval("USR(&FA)"), std::to_string(0x12340000));
  Run("B%=0");
  EXPECT_EQ(Eval("USR(&FD)"), "0");
  EXPECT_EQ(Eval("USR(&500FA)"), "5");  // the argument's high half waits at &0100
}

TEST_F(SystemStatements, NativeEntriesOfTheCodeSegment) {
  in.machine.memory().Write32(0x046C, 0x00012345);
  EXPECT_EQ(Eval("USR(&F)"), std::to_string(0x12345));
  Run("A%=&5678:B%=&9:CALL &C");
  // A% gives the low word and B% the high word of the BIOS tick count at &046C.
  EXPECT_EQ(in.machine.memory().Read32(0x046C), 0x00095678u);
  // The low byte of D% is the column (4), the next one the row (3); USR(9) returns the same
  // packing.
  Run("D%=&0304:CALL 6");
  EXPECT_EQ(Eval("POS"), "4");
  EXPECT_EQ(Eval("VPOS"), "3");
  EXPECT_EQ(Eval("USR(9)"), std::to_string(0x0304));
  EXPECT_EQ(Eval("USR(&12)"), "-1");  // no key waiting
  QueueKeys("z");
  EXPECT_EQ(Eval("USR(&12)"), "122");
  EXPECT_EQ(Run("CALL &106"), "\r\nEscape\r\n");
  // A% carries the error number to raise, here 18.
  EXPECT_EQ(Run("A%=18:CALL &109"), "\r\nDivision by zero\r\n");
  EXPECT_EQ(Run("$&900=\"hi\"+CHR$0:B%=&900:CALL &10F"), "hi");
  Store("10 END");
  Run("NEW:CALL &115");
  // The entry ends the run, so the PRINT later on the line gives no output.
  EXPECT_EQ(Run("CALL &103:PRINT \"not reached\""), "");
}

TEST_F(SystemStatements, OtherAddressesAreMachineCodeInTheCodeSegment) {
  const auto place = [&](uint16_t offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) machine.memory().Write8(in.code_segment, offset++, b);
  };
  place(0x4000, {0x8B, 0x1E, 0x04, 0x04,  // mov bx, [0404h] (A%)
                 0xC3});                  // ret
  Run("A%=&1234");
  // BX comes back as the high half of the result, so &1234 gives &12340000.
  EXPECT_EQ(Eval("USR(&4000)"), std::to_string(0x12340000));
  // An OsCallTable address without an operation is code like any other.
  place(0xFFE1, {0x0F, 0x0B});  // ud2
  char expected[48];
  std::snprintf(expected, sizeof expected, "\r\nInvalid opcode at %04X:FFE1\r\n", in.code_segment);
  EXPECT_EQ(Run("X=USR(&FFE1)"), expected);
}

}  // namespace
}  // namespace lum::testing
