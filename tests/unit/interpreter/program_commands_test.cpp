// The store's commands and the printers on a virtual PC, through the console.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "interpreter/core/code_image.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/token_printer.h"
#include "interpreter/core/warm_start.h"
#include "runtime_fixture.h"

namespace lum {
namespace {

// Run with the setup from Runtime. The tests read the Workspace bytes directly, because a command
// can print nothing and still leave the program or its pointers wrong.
class Commands : public testing::Runtime {
 protected:
  // The span borrows the characters without copying them, so the string must outlive the call, as
  // the literals here do.
  std::span<const uint8_t> Text(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }
  const Workspace& ws = in.ws;
};

TEST_F(Commands, CodeImageIsInMemoryWithItsSegmentWords) {
  pc::Memory& memory = machine.memory();
  EXPECT_EQ(memory.Read16(in.code_segment, code::kCodeSegmentWord), in.code_segment);
  EXPECT_EQ(memory.Read16(in.code_segment, code::kWorkspaceSegmentWord), kPsp);
  EXPECT_EQ(memory.Read8(in.code_segment, KeywordTableOffset()), 0x80);
  EXPECT_EQ(memory.Read8(in.code_segment, uint16_t(KeywordTableOffset() + 1)), 'A');
}

TEST_F(Commands, PrintMessageReadsTheCodeSegmentAndCounts) {
  PrintMessage(in, ErrorMessageOffset(29));
  EXPECT_EQ(testing::TakeOutput(), "No such FN/PROC");
  // Printing also advances COUNT: "No such FN/PROC" is 15 characters.
  EXPECT_EQ(ws.Byte(ws::kCount), 15);
  PrintMessage(in, ErrorMessageOffset(9));
  EXPECT_EQ(testing::TakeOutput(), "Missing \"");
  // A message a program has written into the code segment prints the same way.
  const uint16_t at = 0xF000;
  // A message is stored packed: these five bytes print as thirteen characters.
  const uint8_t bytes[] = {0x07, 0xF1, 0xFF, 0xC3, 0x00};
  for (size_t i = 0; i < sizeof bytes; ++i) machine.memory().Write8(in.code_segment, uint16_t(at + i), bytes[i]);
  PrintMessage(in, at);
  EXPECT_EQ(testing::TakeOutput(), "No PRINTWHILE");
}

TEST_F(Commands, PrintLastErrorIsTheBannerAtFirst) {
  PrintLastError(in);
  const std::string banner = testing::TakeOutput();
  // rfind with position 0 is a prefix test, so the text between this line and the final CR LF is
  // left open.
  EXPECT_EQ(banner.rfind("MS-DOS LUM BASIC    Version 3.06\r\n", 0), 0u);
  EXPECT_EQ(banner.substr(banner.size() - 2), "\r\n");
  ws.SetWord(ws::kLastMessage, ErrorMessageOffset(18));
  PrintLastError(in);
  EXPECT_EQ(testing::TakeOutput(), "Division by zero");
}

TEST_F(Commands, PrintTokenUsesTheFirstName) {
  for (uint8_t b : {uint8_t(0xFB), uint8_t(0xD1), uint8_t('x'), uint8_t(0x03)}) PrintToken(in, b);
  PrintExtensionToken(in, 0xD4);
  PrintExtensionToken(in, '*');
  EXPECT_EQ(testing::TakeOutput(), "COLOURTIMExBad BYEOSCLI*");
}

TEST_F(Commands, StoreLineInsertsReplacesAndDeletes) {
  StoreLine(in, 20, Text("\xE0"));
  StoreLine(in, 10, Text("\xF1"));
  StoreLine(in, 10, Text("\xF1 1"));
  const std::vector<uint8_t> expected{7, 10, 0, 0xF1, ' ', '1', 0x0D, 5, 20, 0, 0xE0, 0x0D, 0, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(ws.At(ws.page()), ws.At(ws.top())), expected);
  StoreLine(in, 10, {});
  EXPECT_EQ(ws.top() - ws.page(), 8);
}

// Lines entered in any order, replaced and deleted, lie as a sorted table of
// them would have them, after every entry.
TEST_F(Commands, StoreLineAgreesWithASortedTable) {
  const std::vector<std::pair<uint16_t, std::string>> entries = {
      {100, "A"}, {200, "BB"}, {300, "C"}, {150, "D"}, {300, "EEE"}, {50, "F"}, {200, ""},  {400, "G"},
      {400, ""},  {399, "H"},  {1, "I"},   {65535, "J"}, {250, ""}, {100, "KK"}, {99, "L"}, {50, ""}};
  std::map<uint16_t, std::string> table;
  for (const auto& [number, text] : entries) {
    StoreLine(in, number, Text(text));
    if (text.empty()) table.erase(number);
    else table[number] = text;
    std::vector<uint8_t> expected;
    for (const auto& [n, t] : table) {
      expected.insert(expected.end(), {uint8_t(t.size() + 4), uint8_t(n), uint8_t(n >> 8)});
      expected.insert(expected.end(), t.begin(), t.end());
      expected.push_back(0x0D);
    }
    expected.insert(expected.end(), {0, 0xFF, 0xFF});
    ASSERT_EQ(std::vector<uint8_t>(ws.At(ws.page()), ws.At(ws.top())), expected) << "after line " << number;
  }
}

// A write that reaches the program between two entries (a program's ? or a
// DOS read, both told to the write funnel) is seen by the next entry.
TEST_F(Commands, StoreLineSeesWritesBetweenEntries) {
  StoreLine(in, 10, Text("\xF1"));
  StoreLine(in, 20, Text("\xE0"));
  machine.memory().Write8(kPsp, uint16_t(ws.page() + 4), 'X');  // line 10 loses its CR
  EXPECT_THROW(StoreLine(in, 30, Text("\xF1")), WarmStart);
  EXPECT_EQ(testing::TakeOutput(), "Bad program\r\n");
  EXPECT_EQ(ws.top(), ws.page() + 3);
}

TEST_F(Commands, BadProgramEmptiesItAndWarmStarts) {
  StoreLine(in, 10, Text("\xF1"));
  StoreLine(in, 20, Text("\xE0"));
  ws.SetByte(uint16_t(ws.page() + 4), 'X');  // line 10 loses its CR
  // A value other than zero in the chain heads lets the test see that they are cleared.
  ws.SetWord(ws::kChainHeads, 0x1234);
  EXPECT_THROW(CheckProgram(in), WarmStart);
  EXPECT_EQ(testing::TakeOutput(), "Bad program\r\n");
  EXPECT_EQ(ws.Byte(ws.page()), 0);
  EXPECT_EQ(ws.top(), ws.page() + 3);
  EXPECT_EQ(ws.Word(ws::kChainHeads), 0);
  EXPECT_EQ(ws.Byte(ws::kErr), 0);  // a message, not an error
  // Line entry on a malformed program drops the typed line.
  ws.SetByte(ws.page(), 9);
  EXPECT_THROW(StoreLine(in, 30, Text("\xF1")), WarmStart);
  EXPECT_EQ(ws.top(), ws.page() + 3);
}

TEST_F(Commands, OldBringsBackWhatNewHid) {
  StoreLine(in, 10, Text("\xF1"));
  StoreLine(in, 20, Text("\xE0"));
  const std::vector<uint8_t> before(ws.At(ws.page()), ws.At(ws.top()));
  New(ws);
  Old(in);
  EXPECT_EQ(std::vector<uint8_t>(ws.At(ws.page()), ws.At(ws.top())), before);
  EXPECT_EQ(ws.lomem(), ws.top());
  // With no CR in reach OLD fails as "Bad program".
  std::memset(ws.At(ws.page()), 'x', 256);
  EXPECT_THROW(Old(in), WarmStart);
  EXPECT_EQ(testing::TakeOutput(), "Bad program\r\n");
  EXPECT_EQ(ws.top(), ws.page() + 3);
}

TEST_F(Commands, StoreLineRespectsTheProgramStack) {
  // One character makes a 5-byte line. The new TOP plus 256 must lie strictly below the stack, so
  // 256 bytes of room fail and 257 pass.
  in.stack_top = uint16_t(ws.top() + 5 + 256);
  EXPECT_THROW(StoreLine(in, 10, Text("X")), BasicError);
  in.stack_top = uint16_t(ws.top() + 5 + 257);
  StoreLine(in, 10, Text("X"));
  EXPECT_EQ(ws.top(), ws.page() + 8);
}

// A line replaced by a longer one that finds no room is gone, as on DOS; the
// write funnel hears of it: the text it vouches for ends at the new TOP.
TEST_F(Commands, ALineLostToNoRoomIsToldToTheFunnel) {
  StoreLine(in, 10, Text("X"));
  in.stack_top = uint16_t(ws.top() + 256 + 2);
  EXPECT_THROW(StoreLine(in, 10, Text("XYZ")), BasicError);
  EXPECT_EQ(ws.top(), ws.page() + 3);
  EXPECT_NE(in.funnel.TextGenerationAt(ws.page(), 3), 0u);  // the end marker
  EXPECT_EQ(in.funnel.TextGenerationAt(ws.top()), 0u);      // where line 10 ended
}

}  // namespace
}  // namespace lum
