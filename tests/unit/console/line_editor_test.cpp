#include "console_fixture.h"

namespace lum::testing {
namespace {

class LineEditor : public ConsoleTest {
 protected:
  std::string Edit(const std::string& keys) {
    Start(keys);
    ReadLine(in(), ws::kInputBuffer);
    return Line();
  }
};

TEST_F(LineEditor, EditingKeys) {
  struct Case {
    std::string keys, line, echo;
  } cases[] = {
      {"AB\r", "AB", "AB\r\n"},
      {"\bX\r", "X", "X\r\n"},                         // Backspace at the start does nothing
      {"AB\x7f" "C\r", "AC", "AB\b \bC\r\n"},        // Delete rubs out one
      {"ABC\x18Z\r", "Z", "ABC\b \b\b \b\b \bZ\r\n"},  // Ctrl-X the whole line
      {"AB\x15\r", "", "AB\b \b\b \b\r\n"},          // Ctrl-U too
      {"A\x10" "B\r", "AB", "AB\r\n"},                 // Ctrl-P is ignored
      {"A\tB\r", "AB", "A\tB\r\n"},                    // control codes echo, are not kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit(c.keys), c.line) << c.keys;
    EXPECT_EQ(TakeOutput(), c.echo) << c.keys;
  }
}

TEST_F(LineEditor, ThreeHundredCharactersKeep255AndRingForTheRest) {
  std::string keys;
  for (int i = 0; i < 300; ++i) keys += char('a' + i % 26);
  EXPECT_EQ(Edit(keys + "\r"), keys.substr(0, 255));
  EXPECT_EQ(in().ws.Byte(ws::kInputBuffer + 255), 0x0D);  // the CR takes the last place
  EXPECT_EQ(TakeOutput(), keys.substr(0, 255) + std::string(45, '\x07') + "\r\n");
}

TEST_F(LineEditor, CopyCursorCopiesFromTheScreenWithF1) {
  Start();
  for (char c : std::string("10 PRINT\r\n")) OutputChar(in(), uint8_t(c));
  TakeOutput();
  // Up to the line above, F1 three times, then the Enter key.
  Type(0, 0x48);
  for (int i = 0; i < 3; ++i) Type(0, 0x3B);
  Type('\r', 0x1C);
  pc().keyboard().SetEndOfInput();
  ReadLine(in(), ws::kInputBuffer);
  EXPECT_EQ(Line(), "10 ");
  EXPECT_EQ(TakeOutput(), "10 \r\n");
  EXPECT_EQ(in().ws.Byte(ws::kCopyMode), 0);
  for (int col = 0; col < 8; ++col) EXPECT_EQ(Screen(0, uint8_t(col)).attribute, 0x07) << col;  // highlight gone
}

TEST_F(LineEditor, CopyCursorHighlightAndWrapping) {
  Start();
  pc().screen().Write(0, 0, 0, pc::Cell{'Q', 0x1E});
  Type(0, 0x48);  // up from row 0 wraps to row 24
  Type(0, 0x50);  // and back down to row 0
  Type(0, 0x4B);  // left from column 0: the last column of the row above
  pc().keyboard().SetEndOfInput();
  try {
    ReadLine(in(), ws::kInputBuffer);
  } catch (...) {
  }
  EXPECT_EQ(in().ws.Byte(ws::kCopyMode), 0xFF);
  EXPECT_EQ(in().ws.Word(ws::kCopyCursor), 0x184F);  // row 24, column 79
  EXPECT_EQ(Screen(24, 79).attribute, 0x07 ^ 0x77);
  EXPECT_EQ(Screen(0, 0).attribute, 0x1E);
  uint8_t column = 0, row = 0;
  GetCursor(in(), column, row);
  EXPECT_EQ(column, 0);  // the real cursor never moved
  EXPECT_EQ(row, 0);
}

TEST_F(LineEditor, F1WithoutCopyModeAndOtherExtendedKeysAreIgnored) {
  Start();
  Type(0, 0x3B);  // F1
  Type(0, 0x3C);  // F2
  Type(0, 0x53);  // Delete
  TypeText("ok");
  Type('\r', 0x1C);
  ReadLine(in(), ws::kInputBuffer);
  EXPECT_EQ(Line(), "ok");
}

TEST_F(LineEditor, EscapeWhileWaitingRaisesEscapeAndLosesTheLine) {
  // A piped Esc acts once the editor has taken the line so far and waits.
  Start("abc\x1b");
  EXPECT_EQ(ErrorOf([&] { ReadLine(in(), ws::kInputBuffer); }), err::kEscape);
  EXPECT_EQ(TakeOutput(), "abc");
  EXPECT_FALSE(PollKey(in()));  // the ESC character went with it
}

}  // namespace
}  // namespace lum::testing
