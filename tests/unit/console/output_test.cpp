/*
 * Checks what console output does to the display stream, the screen in memory, the printer file
 * and the workspace's COUNT byte, and how the clock follows timer ticks. Text goes through
 * PrintChar, which counts characters and breaks lines at WIDTH, or through OutputChar, which
 * leaves COUNT alone. TakeOutput also empties what it returns, so each check sees only the text
 * written since the last one.
 */
#include "console_fixture.h"

namespace lum::testing {
namespace {

class ConsoleOutput : public ConsoleTest {
 protected:
  void Print(const std::string& s) {
    for (char c : s) PrintChar(in(), uint8_t(c));
  }
  uint8_t Count() { return in().ws.Byte(ws::kCount); }
};

TEST_F(ConsoleOutput, WidthBreaksLinesAndZeroWidthNever) {
  in().ws.SetByte(ws::kWidth, 40);
  Print(std::string(100, 'x'));
  EXPECT_EQ(TakeOutput(), std::string(40, 'x') + "\r\n" + std::string(40, 'x') + "\r\n" + std::string(20, 'x'));
  EXPECT_EQ(Count(), 20);
  in().ws.SetByte(ws::kWidth, 0);
  Print(std::string(300, 'y'));
  EXPECT_EQ(TakeOutput(), std::string(300, 'y'));
  // COUNT carries on from the 20 left above, since setting WIDTH does not reset it: 320 - 256 =
  // 64.
  EXPECT_EQ(Count(), uint8_t(20 + 300));  // wraps from 255 to 0
}

TEST_F(ConsoleOutput, CountRules) {
  struct Case {
    std::string text;
    uint8_t count;
  } cases[] = {
      {"AB\b", 2},           // backspace leaves COUNT alone
      {"AB\r", 0},           // carriage return zeroes it
      {"AB\r\nC", 1},        // line feed counts nothing
      {"\x07\t\x0c\x0e", 1},  // 00h-0Ch are not counted, 0Eh is
  };
  for (const Case& c : cases) {
    in().ws.SetByte(ws::kCount, 0);
    Print(c.text);
    EXPECT_EQ(Count(), c.count) << c.text;
  }
  in().ws.SetByte(ws::kCount, 0);
  for (char ch : std::string("XYZ")) OutputChar(in(), uint8_t(ch));
  EXPECT_EQ(Count(), 0);  // OutputChar never counts
}

TEST_F(ConsoleOutput, WidthOfOneStillEndsEveryCharactersLine) {
  in().ws.SetByte(ws::kWidth, 1);
  Print("ab");
  // The break comes right after the character that fills the line, so even the final b gets its CR
  // LF.
  EXPECT_EQ(TakeOutput(), "a\r\nb\r\n");
}

TEST_F(ConsoleOutput, NumbersWithoutLeadingZeros) {
  struct Case {
    uint16_t n;
    std::string plain, five;
  } cases[] = {{0, "", "     "}, {7, "7", "    7"}, {1280, "1280", " 1280"}, {65535, "65535", "65535"}};
  for (const Case& c : cases) {
    // Zero is all leading zeros, so it prints as nothing, or as five spaces in the padded form.
    PrintNumber(in(), c.n);
    EXPECT_EQ(TakeOutput(), c.plain);
    PrintNumber5(in(), c.n);
    EXPECT_EQ(TakeOutput(), c.five);
  }
}

TEST_F(ConsoleOutput, PrinterRouting) {
  const std::string printer_file = ::testing::TempDir() + "/lum_console_printer.txt";
  std::remove(printer_file.c_str());
  {
    pc::VirtualPcOptions o = ScriptedOptions("");
    o.printer = printer_file;
    in_.reset();  // the old interpreter first: it leaves its machine's memory as it goes
    pc_ = std::make_unique<pc::VirtualPc>(o);
    in_ = std::make_unique<Interpreter>(pc_->machine());
    in_->ws = Workspace(pc_->machine().memory().At(pc_->psp_segment()), pc_->psp_segment());
    OutputChar(in(), 'a');
    in().ws.SetWord(ws::kPrinterEcho, 0xFFFF);  // PRON: both
    OutputChar(in(), 'b');
    in().ws.SetWord(ws::kPrinterOnly, 1);  // LLIST: the printer alone
    OutputChar(in(), 'c');
    EXPECT_EQ(TakeOutput(), "ab");
    in_.reset();
    pc_.reset();
  }
  FILE* f = std::fopen(printer_file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Zeroed and larger than the two bytes expected, so extra output would show in the count and the
  // text stays terminated.
  char buffer[8] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, f), 2u);
  std::fclose(f);
  EXPECT_STREQ(buffer, "bc");
  std::remove(printer_file.c_str());
}

TEST_F(ConsoleOutput, ClearScreenBlanksTheScreenInMemoryOnly) {
  Print("hello");
  TakeOutput();
  // A cell in the far corner with another attribute shows that blanking reaches the last column
  // and row and restores 07h.
  pc().screen().Write(0, 24, 79, pc::Cell{'z', 0x1E});
  ClearScreen(in());
  EXPECT_EQ(TakeOutput(), "");  // a pipe gets display output only
  EXPECT_EQ(Screen(0, 0).character, ' ');
  EXPECT_EQ(Screen(24, 79).character, ' ');
  EXPECT_EQ(Screen(24, 79).attribute, 0x07);
  uint8_t column = 9, row = 9;
  GetCursor(in(), column, row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  // SetCursor takes the column first, Screen the row first; both mean column 10, row 3.
  SetCursor(in(), 10, 3);
  Print("!");
  EXPECT_EQ(Screen(3, 10).character, '!');
}

TEST_F(ConsoleOutput, ClockIsTheBiosTickCount) {
  SetClock(in(), 0x12345678);
  EXPECT_EQ(pc().machine().memory().Read32(0x046C), 0x12345678u);
  // A tick lasts 65536 / 1193182 s, about 54.9 ms, so 55 ms is just over one; PollNow then lets it
  // reach the count.
  pc().virtual_clock()->Advance(55'000'000);  // one tick
  pc().machine().PollNow();
  EXPECT_EQ(ReadClock(in()), 0x12345679u);
}

}  // namespace
}  // namespace lum::testing
