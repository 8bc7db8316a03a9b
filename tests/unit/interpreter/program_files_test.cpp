// SAVE, LOAD, CHAIN, RUN "name", *SAVE and *LOAD on a temporary drive.
#include <gtest/gtest.h>

#include <random>

#include "files_fixture.h"
#include "interpreter/exec/program_stack.h"

namespace lum::testing {
namespace {

// Run returns what the command printed, so an empty string means that it finished without a
// message.
class ProgramFiles : public FilesRuntime {
 protected:
  void StoreGreeting() {
    Store("10 PRINT \"HELLO\"");
    Store("20 A=42");
  }
};

TEST_F(ProgramFiles, SaveWritesTheProgramImage) {
  Store("10 REM");
  Run("NEW");  // the bytes after the zero are still the old line's
  EXPECT_EQ(Run("SAVE \"EMPTY\""), "");
  // The length 3 is given because the text starts with a zero byte, which would otherwise end the
  // string at once. NEW writes only that zero, so SAVE has to supply the two 0xFF bytes itself.
  EXPECT_EQ(Get("EMPTY.LUM"), std::string("\0\xFF\xFF", 3));
  StoreGreeting();
  const std::string image = ProgramBytes();
  Run("SAVE \"GAME\"");
  EXPECT_EQ(Get("GAME.LUM"), image);
  EXPECT_EQ(image.substr(image.size() - 3), std::string("\0\xFF\xFF", 3));
  Run("SAVE \"GAME.BAS\"");
  EXPECT_EQ(Get("GAME.BAS"), image);
  Run("SAVE \"MY GAME\"");
  // The name stops at the space, and .LUM is added to what came before it.
  EXPECT_TRUE(Exists("MY.LUM"));
  Run("SAVE \"game\"");  // the existing GAME.LUM is written again, not a second file
  EXPECT_FALSE(Exists("game.LUM"));
}

TEST_F(ProgramFiles, LoadBringsTheProgramBackAndClearsVariables) {
  StoreGreeting();
  const std::string image = ProgramBytes();
  Run("SAVE \"GAME\"");
  Run("NEW");
  Run("B=7");
  EXPECT_EQ(Run("LOAD \"GAME\""), "");
  EXPECT_EQ(ProgramBytes(), image);
  // LOMEM and VARTOP both equal to TOP mean that no variables are left, so B is unknown below.
  EXPECT_EQ(in.ws.lomem(), in.ws.top());
  EXPECT_EQ(in.ws.vartop(), in.ws.top());
  EXPECT_EQ(Run("PRINT B"), "\r\nNo such variable\r\n");
  // A load goes to the current PAGE, wherever the program was saved from.
  Run("PAGE=&1000");
  // Lines hold lengths and no addresses, so the same bytes are a valid program at any PAGE.
  Run("LOAD \"GAME\"");
  EXPECT_EQ(in.ws.page(), 0x1000);
  EXPECT_EQ(ProgramBytes(), image);
}

TEST_F(ProgramFiles, MissingFileKeepsTheProgram) {
  StoreGreeting();
  const std::string image = ProgramBytes();
  EXPECT_EQ(Run("LOAD \"NOFILE\""), "\r\nFile not found\r\n");
  EXPECT_EQ(in.ws.Byte(ws::kErr), 49);
  // The file must be found before the old program is given up, or a mistyped name would lose it.
  EXPECT_EQ(ProgramBytes(), image);
  EXPECT_EQ(Run("CHAIN \"NOFILE\""), "\r\nFile not found\r\n");
  EXPECT_EQ(ProgramBytes(), image);
}

TEST_F(ProgramFiles, MalformedFileIsBadProgramAndLeavesNothing) {
  StoreGreeting();
  // Length 6 puts the CR at offset 5, but the first file has "X" there. The second has a sound
  // line and then stops.
  for (const std::string& bytes : {std::string("\x06\x0A\x00\xF1\x31X\x00\xFF\xFF", 9),  // a line without CR
                                  std::string("\x06\x0A\x00\xF1\x31\x0D", 6),         // no end marker
                                  std::string(), std::string("\xFF", 1)}) {
    Put("BAD.LUM", bytes);
    // This is a plain message and not an error, so it lacks the leading CR LF that "File not
    // found" has.
    EXPECT_EQ(Run("LOAD \"BAD\""), "Bad program\r\n");
    EXPECT_EQ(in.ws.top(), in.ws.page() + 3);
    EXPECT_EQ(in.ws.Byte(in.ws.page()), 0);
    StoreGreeting();
  }
}

TEST_F(ProgramFiles, LongerThanTheRoomIsReadOnlyAsFarAsTheRoom) {
  // Lines of 100 bytes, 2000 of them: far more than 64 KB.
  std::string line(100, 'X');
  // The length byte 100 matches the CR at offset 99, so each line is well formed. The load fails
  // only because the cut loses the end marker.
  line[0] = 100;
  line[1] = 10;
  line[2] = 0;
  line[3] = char(0xF4);  // REM
  line[99] = 0x0D;
  std::string file;
  for (int i = 0; i < 2000; ++i) file += line;
  file += std::string("\0\xFF\xFF", 3);
  Put("HUGE.LUM", file);
  in.ws.SetWord(ws::kHimem, 0x2000);
  ResetProgramStack(in);
  EXPECT_EQ(Run("LOAD \"HUGE\""), "Bad program\r\n");
  // Room = 0x2000 - PAGE - 257 bytes were read; nothing after them changed.
  const uint16_t room = uint16_t(0x2000 - in.ws.page() - 257);
  EXPECT_EQ(in.ws.Byte(uint16_t(in.ws.page() + room)), 0);
}

TEST_F(ProgramFiles, FuzzedFilesLoadAsAProgramOrAsBadProgram) {
  std::mt19937 random(8);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 600, '\0');
    // Making at least a quarter of the bytes CR lets random lengths land on one often enough for
    // walks to get past the first line.
    for (char& c : bytes) c = char(random() % 4 == 0 ? 0x0D : random());
    // Every third round the first length spans the whole file if it is under 255 bytes: a 40-byte
    // file starts with 40 and needs its CR at offset 39. Longer files get 4, a line with no text.
    if (round % 3 == 0 && !bytes.empty()) bytes[0] = char(bytes.size() < 255 ? bytes.size() : 4);
    Put("FUZZ.LUM", bytes);
    const std::string out = Run("LOAD \"FUZZ\"");
    ASSERT_TRUE(out.empty() || out == "Bad program\r\n") << out;
    ASSERT_LE(in.ws.page(), in.ws.top());
    // TOP lies just past the three-byte marker whether the load succeeded or not. The two 0xFF
    // bytes are asked for only after a good load, since emptying the program need not write them.
    ASSERT_EQ(in.ws.Byte(uint16_t(in.ws.top() - 3)), 0);
    if (out.empty()) {
      ASSERT_EQ(in.ws.Word(uint16_t(in.ws.top() - 2)), 0xFFFF);
    }
    // LIST has to come back from whatever was accepted; its output is not compared.
    Run("LIST");
  }
}

TEST_F(ProgramFiles, ChainAndRunWithANameRunTheFile) {
  Store("10 PRINT \"CHAINED\";A%");
  Run("SAVE \"NEXT\"");
  Run("NEW");
  // A% is a resident integer, which clearing the variables keeps, so its 5 reaches the loaded
  // program and outlives the NEW below.
  Run("A%=5");
  EXPECT_EQ(Run("CHAIN \"NEXT\""), "CHAINED5\r\n");
  Run("NEW");
  EXPECT_EQ(Run("RUN \"NEXT\""), "CHAINED5\r\n");
  Store("10 CHAIN \"NEXT\"");
  // Here CHAIN replaces the very program that is running, and execution must go on in the new one.
  EXPECT_EQ(Run("RUN"), "CHAINED5\r\n");
}

TEST_F(ProgramFiles, StarSaveAndLoadMoveWorkspaceBytes) {
  for (uint16_t a = 0x3000; a < 0x4000; ++a) in.ws.SetByte(a, uint8_t(a * 3));
  const std::string block(reinterpret_cast<const char*>(in.ws.At(0x3000)), 0x1000);
  // Addresses are hexadecimal and the end is exclusive: 3000 to 4000 is 0x1000 bytes. A "+" gives
  // a length instead.
  EXPECT_EQ(Run("*SAVE PIC 3000 4000"), "");
  EXPECT_EQ(Get("PIC.LUM"), block);
  EXPECT_EQ(Run("*SAVE PIC2 3000 +1000"), "");
  EXPECT_EQ(Get("PIC2.LUM"), block);
  // A length of +0 makes an empty file, while an end equal to the start is refused below.
  EXPECT_EQ(Run("*SAVE ZERO 3000 +0"), "");
  EXPECT_EQ(Get("ZERO.LUM"), "");
  EXPECT_EQ(Run("*save pic3 3000 4000"), "");
  EXPECT_TRUE(Exists("pic3.LUM"));
  for (const char* bad : {"*SAVE PIC 4000 3000", "*SAVE PIC 3000 3000", "*SAVE PIC 3000 4000 X", "*SAVE PIC",
                          "*LOAD PIC", "*LOAD PIC 3000 3000", "*LOAD PIC 3000 4000 X"})
    EXPECT_EQ(Run(bad), "\r\nBad command\r\n") << bad;
  for (uint16_t a = 0x3000; a < 0x4000; ++a) in.ws.SetByte(a, 0);
  EXPECT_EQ(Run("*LOAD PIC 3000"), "");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.ws.At(0x3000)), 0x1000), block);
  // +10 is sixteen bytes, so the load stops there although the file holds 0x1000.
  EXPECT_EQ(Run("*LOAD PIC 5000 +10"), "");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.ws.At(0x5000)), 0x10), block.substr(0, 0x10));
  EXPECT_EQ(in.ws.Byte(0x5010), 0);
  // Past the Workspace's end the range is cut, not wrapped.
  EXPECT_EQ(Run("*SAVE TOP FFF0 +100"), "");
  // From 0xFFF0 only 0x10 of the 0x100 bytes asked for exist.
  EXPECT_EQ(Get("TOP.LUM").size(), 0x10u);
  EXPECT_EQ(Run("*LOAD NOFILE 3000"), "\r\nFile not found\r\n");
  // The second quote ends the name, and the text left after it spoils the command. In an unquoted
  // name a quote is a bad string instead.
  EXPECT_EQ(Run("*SAVE \"A\"B\" 3000 4000"), "\r\nBad command\r\n");
  EXPECT_EQ(Run("*SAVE A\"B 3000 4000"), "\r\nBad string\r\n");
}

TEST_F(ProgramFiles, NamesStayInsideTheDrive) {
  StoreGreeting();
  struct Case {
    std::string line;
    const char* output;
  } cases[] = {
      {"SAVE \"..\\..\\..\\UP\"", ""},
      {"SAVE \"/etc/passwd.\"", "\r\nPath not found\r\n"},
      {"SAVE \"\\..\\..\\d\\X\"", "\r\nPath not found\r\n"},
      {"SAVE \"E:X\"", "\r\nPath not found\r\n"},
      {"SAVE \"A\"+CHR$0+\"..\\..\\B\"", ""},
      {"SAVE \"*.LUM\"", "\r\nPath not found\r\n"},
      {"SAVE \"" + std::string(200, 'N') + "\"", "\r\nPath not found\r\n"},
      {"SAVE \"" + std::string(124, 'N') + "\"", "\r\nPath not found\r\n"},  // 128 with .LUM
      {"SAVE \"" + std::string(123, 'N') + "\"", ""},                          // DOS's longest
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.output) << c.line;
  // Climbing above the root stays at the root, so the file lands inside the drive.
  EXPECT_TRUE(Exists("UP.LUM"));
  EXPECT_TRUE(Exists("A"));  // the name ends at the zero byte
  // A name that climbed out of the drive could have left its file here.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "UP.LUM"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "B.LUM"));
  EXPECT_EQ(Run("SAVE \"D:\\..\\..\\c\\DX\""), "\r\nPath not found\r\n");
}

}  // namespace
}  // namespace lum::testing
