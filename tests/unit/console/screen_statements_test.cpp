// MODE, CLG, COLOUR, GCOL, PLOT, MOVE, DRAW and POINT(: the byte sequences
// they write, where they go (screen, printer, *SPOOL file) and what POINT(
// reads back from the BIOS.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "interpreter/core/workspace.h"
#include "statement_fixture.h"

namespace lum::testing {
namespace {

class ScreenStatements : public StatementTest {};

// Builds the string byte by byte so that zero bytes are kept; a plain literal would end at the
// first one.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += char(c);
  return s;
}

TEST_F(ScreenStatements, WriteTheirSequencesUncounted) {
  struct Case {
    const char* line;
    std::string bytes;
  };
  // COLOUR uses the low three bits as the colour and bit 7 to choose the background: 130 gives
  // background 2, 9 gives foreground 1, and -1, as 0xFF, gives background 7. Coordinates go out as
  // 16-bit words, low byte first, so &12345 becomes 45 23 and 2.7 is cut to 2. PLOT codes and GCOL
  // arguments keep their low byte: 259 is sent as 3.
  const Case cases[] = {
      {"COLOUR 2", "\x1B[32m"},
      {"COLOUR 130", "\x1B[42m"},
      {"COLOUR 9", "\x1B[31m"},
      {"COLOR 129", "\x1B[41m"},
      {"COLOUR -1", "\x1B[47m"},
      {"MOVE 100, 200", Bytes({0x19, 0x04, 0x64, 0x00, 0xC8, 0x00})},
      {"DRAW -1, 0", Bytes({0x19, 0x05, 0xFF, 0xFF, 0x00, 0x00})},
      {"PLOT 69, &12345, 2.7", Bytes({0x19, 0x45, 0x45, 0x23, 0x02, 0x00})},
      {"PLOT 256+4, 1, 1", Bytes({0x19, 0x04, 0x01, 0x00, 0x01, 0x00})},
      {"GCOL 0, 3", Bytes({0x12, 0x00, 0x03})},
      {"GCOL 259, -1", Bytes({0x12, 0x03, 0xFF})},
      {"CLG", Bytes({0x10})},
  };
  for (const Case& c : cases) {
    in().ws.SetByte(ws::kCount, 5);
    EXPECT_EQ(Run(c.line), c.bytes) << c.line;
    EXPECT_EQ(in().ws.Byte(ws::kCount), 5) << c.line;
  }
}

// The report is the whole output, so no part of a sequence is written before the arguments have
// been checked.
TEST_F(ScreenStatements, ArgumentErrors) {
  EXPECT_EQ(Run("GCOL 1"), "\r\nMissing ,\r\n");
  EXPECT_EQ(Run("PLOT 4, 1"), "\r\nMissing ,\r\n");
  EXPECT_EQ(Run("MOVE \"a\", 1"), "\r\nType mismatch\r\n");
  EXPECT_EQ(Run("COLOUR \"a\""), "\r\nType mismatch\r\n");
  EXPECT_EQ(Run("PRINT POINT(1, 2"), "\r\nMissing )\r\n");
}

TEST_F(ScreenStatements, ModeClearsTheScreenAndCount) {
  // The trailing semicolon keeps COUNT above zero, so that the zero after MODE means something.
  Run("PRINT \"HELLO\";");
  EXPECT_NE(in().ws.Byte(ws::kCount), 0);
  Run("MODE 3");
  EXPECT_EQ(in().ws.Byte(ws::kCount), 0);
  EXPECT_EQ(pc().screen().Cursor(0), (pc::CursorPosition{0, 0}));
  EXPECT_EQ(pc().screen().Read(0, 0, 0).character, ' ');
  Run("MODE 1");
  EXPECT_EQ(pc().screen().columns(), 40);
  // Just the low byte selects the mode: 256+7 is mode 7, read back from the BIOS data area's
  // current mode byte at 0x0449.
  Run("MODE 256+7");
  EXPECT_EQ(pc().machine().memory().Read8(0x0449), 7);
}

TEST_F(ScreenStatements, PointReadsBackWhatDrawDrew) {
  Run("MODE 4");
  EXPECT_EQ(Value("POINT(10, 10)"), "0");
  Run("GCOL 0, 3");
  Run("MOVE 0, 10");
  Run("DRAW 20, 10");
  EXPECT_EQ(Value("POINT(10, 10)"), "3");
  EXPECT_EQ(Value("POINT(10, 11)"), "0");
  EXPECT_EQ(Value("POINT(-1, 10)"), "-1");  // off the screen
  Run("MODE &12");
  // The line ends on the last pixel of a 640 by 480 screen, and both of its end points must be
  // drawn.
  Run("GCOL 0, 12:MOVE 600, 0:DRAW 639, 479");
  EXPECT_EQ(Value("POINT(639, 479)"), "12");
  EXPECT_EQ(Value("POINT(600, 0)"), "12");
  Run("MODE 3");
  EXPECT_EQ(Value("POINT(0, 0)"), "-1");  // a text mode has no pixels
}

TEST_F(ScreenStatements, SequencesReachThePrinterAndTheSpoolFile) {
  EXPECT_EQ(Run("*SPOOL SCREEN.SPL"), "");
  Run("PRON");
  Run("MOVE 100, 200:COLOUR 1");
  Run("PROFF");
  // A bare *SPOOL ends spooling before the file is read; the printer's file needs the Flush below
  // for the same reason.
  Run("*SPOOL");
  const std::string sequence = Bytes({0x19, 0x04, 0x64, 0x00, 0xC8, 0x00}) + "\x1B[31m";
  EXPECT_NE(File("SCREEN.SPL").find(sequence), std::string::npos);
  pc().Flush();
  EXPECT_NE(File("LPT1.TXT").find(sequence), std::string::npos);
}

}  // namespace
}  // namespace lum::testing
