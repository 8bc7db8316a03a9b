// Star commands through the "*" statement and OSCLI, on a temporary drive.
#include <gtest/gtest.h>

#include "files_fixture.h"

namespace lum::testing {
namespace {

class StarCommands : public FilesRuntime {};

TEST_F(StarCommands, CatalogueRowsOfFive) {
  EXPECT_EQ(Run("*DIR"), "\r\n");  // nothing matches: only the new line
  for (const char* f : {"ALPHA.LUM", "beta.lum", "C.LUM", "D.LUM", "E.LUM", "FOXTROT.LUM", "NOTES.TXT"}) Put(f, "x");
  std::filesystem::create_directory(dir_ / "c" / "SUB");
  const std::string lums =
      "C: ALPHA    LUM : BETA     LUM : C        LUM : D        LUM : E        LUM \r\n"
      "C: FOXTROT  LUM \r\n";
  for (const char* command : {"*DIR", "*dir", "*Dir", "*.", "*DI.", "* DIR", "*.*.LUM"}) EXPECT_EQ(Run(command), lums) << command;
  EXPECT_EQ(Run("*DIR *.TXT"), "C: NOTES    TXT \r\n");
  EXPECT_EQ(Run("*DIR *.*"),
            "C: ALPHA    LUM : BETA     LUM : C        LUM : D        LUM : E        LUM \r\n"
            "C: FOXTROT  LUM : NOTES    TXT :\\SUB          \r\n");
  Put("SUB/IN.LUM", "");
  EXPECT_EQ(Run("*DIR SUB\\*.*"), "C:\\.            :\\..           : IN       LUM \r\n");
  EXPECT_EQ(Run("*DIR D:"), "\r\n");  // D:.LUM matches nothing
  std::ofstream(dir_ / "d" / "ON.LUM") << "d";
  EXPECT_EQ(Run("*DIR D:*.*"), "D: ON       LUM \r\n");
  EXPECT_EQ(Run("OSCLI \"DIR *.TXT\""), "C: NOTES    TXT \r\n");
}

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
  EXPECT_EQ(Run("*REN LATER"), "\r\nBad command\r\n");
  EXPECT_EQ(Run("*REN LATER   "), "\r\nBad command\r\n");
  EXPECT_EQ(Run("*RENAME NOFILE Y"), "\r\nFile not found\r\n");
  EXPECT_EQ(Run("*RENAME LATER X"), "\r\nAccess denied\r\n");
  EXPECT_EQ(Run("*ERA NOFILE"), "");
  EXPECT_EQ(Run("*D. X"), "");  // *D. is *DELETE
  EXPECT_FALSE(Exists("X.LUM"));
  EXPECT_EQ(Run("*DEL LATER"), "");
  EXPECT_FALSE(Exists("LATER.LUM"));
}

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
  EXPECT_EQ(in.ws.Word(ws::kExecChannel), 6);
  EXPECT_EQ(Run("*EXEC"), "");
  EXPECT_EQ(in.ws.Word(ws::kExecChannel), 0);
  EXPECT_EQ(Run("*EXEC NOFILE"), "\r\nFile not found\r\n");
  EXPECT_EQ(Run("*SPOOL SUB\\LOG"), "\r\nPath not found\r\n");
}

TEST_F(StarCommands, UnknownCommandsAndTheQuietOnes) {
  for (const char* bad : {"*XYZ", "*A", "*", "OSCLI \"*DIR\"", "OSCLI \"\""})
    EXPECT_EQ(Run(bad), "\r\nBad command\r\n") << bad;
  for (const char* quiet : {"*FX 200,1", "*OPT 1,2", "*OPT", "*DISC", "*DISK", "*RESET", "*fx"})
    EXPECT_EQ(Run(quiet), "") << quiet;
  EXPECT_EQ(Run("*OPT A\"B"), "\r\nBad string\r\n");
}

// Leaving is the interpreter's exit, which writes out what channels hold.
TEST_F(StarCommands, ByeAndDosLeaveThroughTheExit) {
  for (const char* command : {"*BYE", "*DOS", "*by."}) {
    Run("X=OPENOUT \"LAST\":BPUT#X,65:BPUT#X,66");
    EXPECT_ANY_THROW(Run(command)) << command;
    EXPECT_EQ(Get("LAST.LUM"), "AB") << command;
  }
}

}  // namespace
}  // namespace lum::testing
