// The file-name rule, the star-command lookup and the check of a loaded
// program, on command texts built in a Workspace.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/services/file_names.h"
#include "interpreter/services/program_files.h"
#include "interpreter/services/program_image.h"
#include "interpreter/services/star_command_table.h"

namespace lum {
namespace {

// Exercises three pieces of the interpreter on bytes placed directly in a bare 64 KB Workspace,
// with no Interpreter or virtual PC behind it. The name and star-command tests build a command
// text, let the parser consume the front of it, then compare both the result and what is left
// unread. That second check matters because the caller's text object carries the position at which
// arguments begin. The program check instead gets raw line bytes and a count of bytes read.
class CommandTextTest : public ::testing::Test {
 protected:
  // The carriage return written after the text is what ends it, so an empty string still gives a
  // valid text. Each call starts again at 0x1000 and overwrites the text before it.
  CommandText Text(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) ws_.SetByte(uint16_t(0x1000 + i), uint8_t(s[i]));
    ws_.SetByte(uint16_t(0x1000 + s.size()), 0x0D);
    return CommandText::FromWorkspace(ws_, 0x1000);
  }
  // Takes the text by value, so reading to the end moves this copy and not the caller's.
  std::string Rest(CommandText text) {
    std::string rest;
    for (; !text.AtEnd(); text.Advance()) rest += char(text.Peek());
    return rest;
  }
  // Must stay declared before ws_, which is initialised from its data pointer. At 0x10000 bytes,
  // each 16-bit address falls inside it.
  std::vector<uint8_t> memory_ = std::vector<uint8_t>(0x10000);
  Workspace ws_{memory_.data()};
};

TEST_F(CommandTextTest, FileNamesGetTheDefaultExtension) {
  // Only a dot after the last backslash counts as an extension, so DIR.X\FILE still gains .LUM
  // while DATA. stays as it is. A space ends the name even inside quotes, which leaves GAME"
  // unread.
  struct Case {
    const char* text;
    const char* name;
    const char* rest;
  } cases[] = {
      {"GAME", "GAME.LUM", ""},
      {"GAME.BAS", "GAME.BAS", ""},
      {"MY GAME", "MY.LUM", " GAME"},
      {"  \"C:\\DOCS.OLD\\GAME\" 3000", "C:\\DOCS.OLD\\GAME.LUM", " 3000"},
      {"C:\\DOCS.OLD\\GAME", "C:\\DOCS.OLD\\GAME.LUM", ""},
      {"A:*.*", "A:*.*", ""},
      {"", ".LUM", ""},
      {"\"MY GAME\"", "MY.LUM", " GAME\""},
      {"\"X\"Y", "X.LUM", "Y"},
      {"..\\UP", "..\\UP.LUM", ""},
      {"DIR.X\\FILE", "DIR.X\\FILE.LUM", ""},
      {"DATA.", "DATA.", ""},
  };
  for (const Case& c : cases) {
    CommandText text = Text(c.text);
    EXPECT_EQ(ParseFileName(text), c.name) << c.text;
    EXPECT_EQ(Rest(text), c.rest) << c.text;
  }
  // A quote inside a name that did not open with one is an error, not an end of the name.
  CommandText bad = Text("MY\"GAME");
  try {
    ParseFileName(bad);
    ADD_FAILURE() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 253);
  }
}

TEST_F(CommandTextTest, StarCommandsFoldAndAbbreviate) {
  // A full name matches without a separator, so DIRX is DIR with X left over. A dot accepts a
  // shortened name: REN. gives RENAME, though REN alone is a command. The top bit is ignored: 0xC4
  // reads as 0x44, D, and 0xAE as 0x2E, the dot.
  struct Case {
    const char* text;
    const char* command;  // nullptr: "Bad command"
    const char* rest;
  } cases[] = {
      {"DIR", "DIR", ""},        {"dir", "DIR", ""},          {"Dir *.*", "DIR", " *.*"},
      {"DIRX", "DIR", "X"},      {"D.", "DELETE", ""},        {"DI.", "DIR", ""},
      {"DIS.", "DISC", ""},      {"R.", "RENAME", ""},        {"RE.", "RENAME", ""},
      {"S.", "SAVE", ""},        {"E.", "ERA", ""},           {"DEL X", "DEL", " X"},
      {"REN A B", "REN", " A B"}, {"REN. A", "RENAME", " A"}, {"RES.", "RESET", ""},
      {"SP.LOG", "SPOOL", "LOG"}, {"\xC4IR", "DIR", ""},      {"fx 1,2", "FX", " 1,2"},
      {"BYE", "BYE", ""},        {"TYPE F", "TYPE", " F"},    {"XYZ", nullptr, ""},
      {"D\xAE", "DELETE", ""},   {"SP\xAELOG", "SPOOL", "LOG"}, {"DI\xAE X", "DIR", " X"},
      {"\xAE", nullptr, ""},
      {"A", nullptr, ""},        {"DE", nullptr, ""},         {"*DIR", nullptr, ""},
      {"", nullptr, ""},         {"Z", nullptr, ""},          {"ZZZZ", nullptr, ""},
  };
  for (const Case& c : cases) {
    CommandText text = Text(c.text);
    try {
      const StarCommand& found = LookUpStarCommand(text);
      if (!c.command) {
        ADD_FAILURE() << c.text << " found " << found.name;
        continue;
      }
      EXPECT_EQ(found.name, c.command) << c.text;
      EXPECT_EQ(Rest(text), c.rest) << c.text;
    } catch (const BasicError& e) {
      EXPECT_EQ(c.command, nullptr) << c.text;
      EXPECT_EQ(e.number, 254) << c.text;
    }
  }
}

TEST_F(CommandTextTest, TableIsSortedByFirstLetter) {
  auto table = StarCommandTable();
  ASSERT_EQ(table.size(), 19u);
  // Equal first letters pass, so order within a letter is not checked here.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LE(table[i - 1].name[0], table[i].name[0]);
}

TEST_F(CommandTextTest, LoadedProgramIsCheckedOnlyAsFarAsItWasRead) {
  const uint16_t page = 0x0500;
  auto put = [&](std::vector<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) ws_.SetByte(uint16_t(page + i), bytes[i]);
    // What lies beyond would make a valid program if the check read it.
    ws_.SetByte(uint16_t(page + bytes.size()), 0);
  };
  // The first byte is the line's length, counting itself and the final 0x0D, so the next line or
  // end marker starts at page + 6.
  const std::vector<uint8_t> line10 = {6, 10, 0, 0xF1, '1', 0x0D};
  std::vector<uint8_t> program = line10;
  program.insert(program.end(), {0, 0xFF, 0xFF});
  put(program);
  EXPECT_EQ(MeasureLoadedProgram(ws_, page, 9), std::optional<uint16_t>(page + 9));
  EXPECT_EQ(MeasureLoadedProgram(ws_, page, 7), std::optional<uint16_t>(page + 9));  // the zero is enough
  EXPECT_EQ(MeasureLoadedProgram(ws_, page, 6), std::nullopt);   // cut before the end marker
  EXPECT_EQ(MeasureLoadedProgram(ws_, page, 5), std::nullopt);   // cut inside the line
  EXPECT_EQ(MeasureLoadedProgram(ws_, page, 0), std::nullopt);
  put({6, 10, 0, 0xF1, '1', 'X', 0, 0xFF, 0xFF});                // no CR
  EXPECT_EQ(MeasureLoadedProgram(ws_, page, 9), std::nullopt);
  put({0xFF, 10, 0});                                            // a length past the bytes read
  EXPECT_EQ(MeasureLoadedProgram(ws_, page, 3), std::nullopt);
  // An end marker with no room for its two FF bytes at the Workspace's top.
  ws_.SetByte(0xFFFE, 0);
  EXPECT_EQ(MeasureLoadedProgram(ws_, 0xFFFE, 2), std::nullopt);
  // The byte at 0xFFFD is still zero from the vector's initial fill. The end would be 0xFFFD + 3 =
  // 0x10000, which does not fit in 16 bits.
  EXPECT_EQ(MeasureLoadedProgram(ws_, 0xFFFD, 3), std::nullopt);
}

}  // namespace
}  // namespace lum
