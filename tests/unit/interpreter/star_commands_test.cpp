// Star commands through the "*" statement and OSCLI, on a temporary drive.
#include <gtest/gtest.h>

#include <random>

#include "files_fixture.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/services/channels.h"

namespace lum::testing {
namespace {

class StarCommands : public FilesRuntime {};

// The drive letter opens a row, each entry is a name padded to eight and an extension padded to
// three, and a new line follows every fifth entry and the end of the list. Six LUM files therefore
// make a row of five and a row of one.
TEST_F(StarCommands, CatalogueRowsOfFive) {
  EXPECT_EQ(Run("*DIR"), "\r\n");  // nothing matches: only the new line
  for (const char* f : {"ALPHA.LUM", "beta.lum", "C.LUM", "D.LUM", "E.LUM", "FOXTROT.LUM", "NOTES.TXT"}) Put(f, "x");
  std::filesystem::create_directory(dir_ / "c" / "SUB");
  const std::string lums =
      "C: ALPHA    LUM : BETA     LUM : C        LUM : D        LUM : E        LUM \r\n"
      "C: FOXTROT  LUM \r\n";
  // A bare DIR lists only the LUM files, so NOTES.TXT is left out of every one of these. In the
  // last form the command is "." and its argument is "*.LUM".
  for (const char* command : {"*DIR", "*dir", "*Dir", "*.", "*DI.", "* DIR", "*.*.LUM"}) EXPECT_EQ(Run(command), lums) << command;
  EXPECT_EQ(Run("*DIR *.TXT"), "C: NOTES    TXT \r\n");
  // A directory has a backslash before its name. Seven files and SUB make eight entries, so the
  // second row holds three.
  EXPECT_EQ(Run("*DIR *.*"),
            "C: ALPHA    LUM : BETA     LUM : C        LUM : D        LUM : E        LUM \r\n"
            "C: FOXTROT  LUM : NOTES    TXT :\\SUB          \r\n");
  // Inside a subdirectory "." and ".." are entries too and take places in the row; the listing of
  // the root above has neither.
  Put("SUB/IN.LUM", "");
  EXPECT_EQ(Run("*DIR SUB\\*.*"), "C:\\.            :\\..           : IN       LUM \r\n");
  EXPECT_EQ(Run("*DIR D:"), "\r\n");  // D:.LUM matches nothing
  std::ofstream(dir_ / "d" / "ON.LUM") << "d";
  EXPECT_EQ(Run("*DIR D:*.*"), "D: ON       LUM \r\n");
  EXPECT_EQ(Run("OSCLI \"DIR *.TXT\""), "C: NOTES    TXT \r\n");
}

// The fifth entry already ends its row, and the new line that closes the list then stands alone.
// With no match that closing new line is the whole output.
TEST_F(StarCommands, FiveEntriesEndWithAnEmptyRow) {
  for (const char* f : {"A.LUM", "B.LUM", "C.LUM", "D.LUM", "E.LUM"}) Put(f, "");
  EXPECT_EQ(Run("*DIR"),
            "C: A        LUM : B        LUM : C        LUM : D        LUM : E        LUM \r\n\r\n");
}

TEST_F(StarCommands, DeleteAndRename) {
  Put("OLD.LUM", "old");
  Put("X.LUM", "x");
  EXPECT_EQ(Run("*RENAME OLD NEW"), "");
  EXPECT_EQ(Get("NEW.LUM"), "old");
  EXPECT_FALSE(Exists("OLD.LUM"));
  EXPECT_EQ(Run("*REN NEW \"LATER\""), "");
  EXPECT_TRUE(Exists("LATER.LUM"));
  // The second name is required, and trailing blanks do not count as one.
  EXPECT_EQ(Run("*REN LATER"), "\r\nBad command\r\n");
  EXPECT_EQ(Run("*REN LATER   "), "\r\nBad command\r\n");
  EXPECT_EQ(Run("*RENAME NOFILE Y"), "\r\nFile not found\r\n");
  // X.LUM still exists, so the rename is refused and both files stay; the deletions below rely on
  // that.
  EXPECT_EQ(Run("*RENAME LATER X"), "\r\nAccess denied\r\n");
  // Deleting what is not there is silent, unlike renaming it.
  EXPECT_EQ(Run("*ERA NOFILE"), "");
  EXPECT_EQ(Run("*D. X"), "");  // *D. is *DELETE
  EXPECT_FALSE(Exists("X.LUM"));
  EXPECT_EQ(Run("*DEL LATER"), "");
  EXPECT_FALSE(Exists("LATER.LUM"));
}

// Drive numbers count from 0 for A, so 3 is D, and the 2 expected of current_drive() is C.
TEST_F(StarCommands, DriveSelection) {
  EXPECT_EQ(Run("*DRIVE 3"), "");
  std::ofstream(dir_ / "d" / "ON.LUM") << "d";
  EXPECT_EQ(Run("*DIR"), "D: ON       LUM \r\n");
  EXPECT_EQ(Run("*DRIVE c"), "");
  EXPECT_EQ(Run("*DIR"), "\r\n");
  EXPECT_EQ(Run("*DRIVE b"), "");  // not mapped: DOS ignores it
  EXPECT_EQ(files_->current_drive(), 2);
  for (const char* bad : {"*DRIVE 9", "*DRIVE", "*DRIVE !"}) EXPECT_EQ(Run(bad), "\r\nBad command\r\n") << bad;
}

TEST_F(StarCommands, TypeShowsTheBytesUnchanged) {
  Put("T.TXT", "one\ntwo\r\n");
  EXPECT_EQ(Run("*TYPE T.TXT"), "one\ntwo\r\n");
  Put("EMPTY.LUM", "");
  EXPECT_EQ(Run("*TYPE EMPTY"), "\r\nEOF\r\n");
  EXPECT_EQ(Run("*TYPE NOFILE"), "\r\nFile not found\r\n");
  // 5 is the first channel handed out, so getting it here shows that TYPE gave its channel back,
  // after the errors as well.
  EXPECT_EQ(Run("PRINT OPENOUT \"N\""), "         5\r\n");  // nothing was left open
}

TEST_F(StarCommands, SpoolAndExecSettings) {
  EXPECT_EQ(Run("*SPOOL LOG"), "");
  EXPECT_EQ(in.ws.Word(ws::kSpoolChannel), 5);
  EXPECT_TRUE(Exists("LOG.LUM"));
  EXPECT_EQ(Run("*SPOOL"), "");
  EXPECT_EQ(in.ws.Word(ws::kSpoolChannel), 0);
  EXPECT_EQ(Run("PRINT OPENOUT \"N\""), "         5\r\n");  // the spool file was closed
  Put("KEYS.LUM", "PRINT 1\r");
  EXPECT_EQ(Run("*EXEC KEYS"), "");
  // The file N opened above still holds channel 5, so EXEC gets 6.
  EXPECT_EQ(in.ws.Word(ws::kExecChannel), 6);
  EXPECT_EQ(Run("*EXEC"), "");
  EXPECT_EQ(in.ws.Word(ws::kExecChannel), 0);
  EXPECT_EQ(Run("*EXEC NOFILE"), "\r\nFile not found\r\n");
  // SUB was never made on this drive, and a missing directory is told apart from a missing file.
  EXPECT_EQ(Run("*SPOOL SUB\\LOG"), "\r\nPath not found\r\n");
}

TEST_F(StarCommands, UnknownCommandsAndTheQuietOnes) {
  // OSCLI takes the text without its star, so a star inside the string makes an unknown command,
  // as an empty text does.
  for (const char* bad : {"*XYZ", "*A", "*", "OSCLI \"*DIR\"", "OSCLI \"\""})
    EXPECT_EQ(Run(bad), "\r\nBad command\r\n") << bad;
  for (const char* quiet : {"*FX 200,1", "*OPT 1,2", "*OPT", "*DISC", "*DISK", "*RESET", "*fx"})
    EXPECT_EQ(Run(quiet), "") << quiet;
  // Even a command that does nothing has its quotes checked: the one after A is never closed.
  EXPECT_EQ(Run("*OPT A\"B"), "\r\nBad string\r\n");
}

// Leaving is the interpreter's exit, which writes out what channels hold.
TEST_F(StarCommands, ByeAndDosLeaveThroughTheExit) {
  for (const char* command : {"*BYE", "*DOS", "*by."}) {
    // The channel is left open on purpose: the two bytes, 65 and 66, must reach the file through
    // the exit alone, with no CLOSE in between.
    Run("X=OPENOUT \"LAST\":BPUT#X,65:BPUT#X,66");
    EXPECT_ANY_THROW(Run(command)) << command;
    EXPECT_EQ(Get("LAST.LUM"), "AB") << command;
  }
}

}  // namespace
}  // namespace lum::testing

namespace lum::testing {
namespace {

class StarCommandFuzz : public FilesRuntime {};

// Random command texts: each ends in an error, in its effect or (for BYE and
// DOS) in the exit, and nothing appears outside the drives' directories.
TEST_F(StarCommandFuzz, RandomCommandsStayInsideTheDrives) {
  Put("A.LUM", "x");
  std::filesystem::create_directory(dir_ / "c" / "SUB");
  static const char* kWords[] = {"DIR", "DEL", "ERA", "REN", "RENAME", "TYPE", "SAVE", "LOAD", "SPOOL", "EXEC",
                                 "DRIVE", "OPT", "FX", "DISC", "RESET", "BYE", "DOS", "D.", "S.", "."};
  static const char kPieces[] = " .\"\\/:*?+-0123456789ABCDEFabcdef..\\..\\%$#";
  // The fixed seed gives the same texts on every run, so a failing one can be repeated.
  std::mt19937 random(43);
  for (int round = 0; round < 3000; ++round) {
    std::string text = kWords[random() % std::size(kWords)];
    const int length = int(random() % 30);
    // About one character in eight is a raw byte; the rest come from pieces rich in blanks,
    // quotes, wildcards, drive colons and "..\" so that many texts look like paths.
    for (int i = 0; i < length; ++i)
      text += random() % 8 == 0 ? char(random() % 256 ? random() % 256 : 1) : kPieces[random() % (sizeof kPieces - 1)];
    // A carriage return ends the command in memory, so one inside the text would cut it short; a
    // blank takes its place.
    for (char& c : text)
      if (c == 0x0D) c = ' ';
    for (size_t i = 0; i < text.size(); ++i) in.ws.SetByte(uint16_t(0x0300 + i), uint8_t(text[i]));
    in.ws.SetByte(uint16_t(0x0300 + text.size()), 0x0D);
    try {
      // The text is put straight into the Workspace and run from there, so the tokeniser never
      // sees the raw bytes.
      ExecuteOsCommand(in, 0x0300);
    } catch (const BasicError&) {
    } catch (const WarmStart&) {
    } catch (...) {
      const char first = char(text[0] & 0xDF);
      ASSERT_TRUE(first == 'B' || first == 'D') << text;  // only *BYE and *DOS leave
    }
    // A SPOOL or EXEC that succeeded must not carry over into the next round, so both settings are
    // cleared before the channels are closed.
    in.ws.SetWord(ws::kSpoolChannel, 0);
    in.ws.SetWord(ws::kExecChannel, 0);
    CloseChannel(in, 0);
  }
  // Only the top level is looked at: a path that climbed out of a drive's root would leave its
  // file beside c and d.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "c" || name == "d") << name;
  }
}

}  // namespace
}  // namespace lum::testing
