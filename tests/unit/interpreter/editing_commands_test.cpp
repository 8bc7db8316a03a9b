// LIST, LISTO, DELETE, RENUMBER, NEW, OLD and HELP on a cold-started
// Workspace; the output is what the console was sent.
#include <gtest/gtest.h>

#include <string>

#include "interpreter/core/error_entry.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/immediate_loop.h"
#include "interpreter/core/listing.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/workspace.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class Editing : public Runtime {
 protected:
  void StoreAll(std::initializer_list<const char*> lines) {
    for (const char* l : lines) Store(l);
  }
  std::string Program() { return Run("LIST"); }
};

TEST_F(Editing, ListRanges) {
  StoreAll({"10 PRINT \"ten\"", "20 REM twenty", "100 END", "150 STOP", "65535 PRINT \"last\""});
  EXPECT_EQ(Run("LIST 100"), "  100 END\r\n");
  EXPECT_EQ(Run("LIST 99"), "");
  EXPECT_EQ(Run("LIST 100,"), "  100 END\r\n  150 STOP\r\n65535 PRINT \"last\"\r\n");
  EXPECT_EQ(Run("LIST ,100"), "   10 PRINT \"ten\"\r\n   20 REM twenty\r\n  100 END\r\n");
  EXPECT_EQ(Run("LIST 20 , 100"), "   20 REM twenty\r\n  100 END\r\n");
  EXPECT_EQ(Run("LIST 65535"), "65535 PRINT \"last\"\r\n");
  EXPECT_EQ(Run("LIST 0"), Program());
  EXPECT_EQ(Run("LIST 65536"), "\r\nToo big\r\n");
}

TEST_F(Editing, ListPrintsTokensLineNumbersAndQuotedTextAsTyped) {
  StoreAll({"10 IF X THEN 20 ELSE PRINT \"FOR NEXT\":GOTO 10", "20 WHILE A%:ENDWHILE:OSCLI \"X\"",
            "30 *CAT PRINT", "40 P.TIME:TIME=0:A=&FF:REPEAT:UNTIL TRUE"});
  EXPECT_EQ(Program(),
            "   10 IF X THEN 20 ELSE PRINT \"FOR NEXT\":GOTO 10\r\n"
            "   20 WHILE A%:ENDWHILE:OSCLI \"X\"\r\n"
            "   30 *CAT PRINT\r\n"
            "   40 PRINTTIME:TIME=0:A=&FF:REPEAT:UNTIL TRUE\r\n");
}

TEST_F(Editing, ListoIndentsForAndRepeatBodies) {
  StoreAll({"10 FOR I=1 TO 2", "20 REPEAT", "30 PRINT I", "40 FOR J=1 TO 2:NEXT", "50 UNTIL TRUE",
            "60 WHILE FALSE", "70 PRINT \"in\"", "80 ENDWHILE", "90 NEXT", "100 NEXT", "110 UNTIL 1"});
  EXPECT_EQ(Program(),
            "   10 FOR I=1 TO 2\r\n"
            "   20   REPEAT\r\n"
            "   30     PRINT I\r\n"
            "   40     FOR J=1 TO 2:NEXT\r\n"
            "   50   UNTIL TRUE\r\n"
            "   60   WHILE FALSE\r\n"
            "   70     PRINT \"in\"\r\n"
            "   80   ENDWHILE\r\n"
            "   90 NEXT\r\n"
            "  100 NEXT\r\n"
            "  110 UNTIL 1\r\n");
  Run("LISTO 0");
  EXPECT_EQ(in.ws.Byte(ws::kOptions), 0);
  in.ws.SetByte(ws::kOptions, 0x30);  // as the warm start leaves it
  EXPECT_EQ(Run("LIST 10,30"), "   10FOR I=1 TO 2\r\n   20REPEAT\r\n   30PRINT I\r\n");
  Run("LISTO 2");
  EXPECT_EQ(Run("LIST 10,30"), "   10FOR I=1 TO 2\r\n   20  REPEAT\r\n   30  PRINT I\r\n");
  Run("LISTO 4");
  EXPECT_EQ(Run("LIST 10,30"), "   10FOR I=1 TO 2\r\n   20REPEAT\r\n   30  PRINT I\r\n");
  Run("LISTO 17");
  EXPECT_EQ(in.ws.Byte(ws::kOptions), 17);
  EXPECT_EQ(Run("LIST 10,30"), "   10 FOR I=1 TO 2\r\n   20 REPEAT\r\n   30 PRINT I\r\n");
}

TEST_F(Editing, ListOfAlteredTextStaysInsideTheLines) {
  StoreAll({"10 PRINT \"abc\"", "20 GOTO 10"});
  const uint16_t page = in.ws.page();
  in.ws.SetByte(uint16_t(page + in.ws.Byte(page) - 1), 'X');  // line 10 loses its CR
  EXPECT_EQ(Program(), "   10 PRINT \"abc\"X\r\n   20 GOTO 10\r\n");
  in.ws.SetByte(uint16_t(page + 4), 0x8D);                    // a group cut off by the line's end
  in.ws.SetByte(uint16_t(page + 5), 0xFF);
  in.ws.SetByte(uint16_t(page + 6), 0x03);
  Program();
  in.ws.SetByte(page, 0xFF);                                  // a length that runs past the program
  for (uint32_t a = page + 1; a < 0x10000; ++a) in.ws.SetByte(uint16_t(a), uint8_t(a * 7 + 1));
  Program();
  in.ws.SetWord(ws::kPage, 0xFF00);
  Program();
}

// Whatever the program area holds, LIST and RENUMBER end and stay inside it.
TEST_F(Editing, ListAndRenumberOfRandomBytesEnd) {
  uint32_t seed = 2026;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
  for (int round = 0; round < 40; ++round) {
    const uint16_t page = in.ws.page();
    for (uint32_t a = page; a < in.ws.himem(); ++a) {
      const uint8_t b = next();
      in.ws.SetByte(uint16_t(a), round % 2 ? (b & 7 ? b : 0x0D) : (b & 3 ? b : 0x8D));
    }
    Run("LIST");
    Run("RENUMBER");
    Run("LIST 100,200");
    Run("DELETE 10,20");
  }
}

// RENUMBER does not check the program as line entry does, but its table
// never lies over the lines it walks, whatever TOP says.
TEST_F(Editing, RenumberPlacesItsTableAboveTheLinesItWalks) {
  StoreAll({"10 GOTO 20", "20 GOTO 10"});
  const uint16_t top = in.ws.top();
  in.ws.SetWord(ws::kTop, in.ws.page());  // stale: the table would go over the lines
  EXPECT_EQ(Run("RENUMBER 100"), "");
  EXPECT_EQ(Program(), "  100 GOTO 110\r\n  110 GOTO 100\r\n");
  EXPECT_EQ(in.ws.Word(uint16_t(top - 2)), 0xFFFF);  // the end marker is intact too
  EXPECT_EQ(in.ws.top(), in.ws.page());              // and TOP is left as it was

  in.ws.SetWord(ws::kTop, top);
  const uint16_t first_cr = uint16_t(in.ws.page() + in.ws.Byte(in.ws.page()) - 1);
  in.ws.SetByte(first_cr, 'X');  // line 100 loses its CR
  EXPECT_EQ(Run("RENUMBER 5"), "");
  EXPECT_EQ(in.ws.Word(uint16_t(in.ws.page() + 1)), 5);  // renumbered, not emptied
  EXPECT_EQ(Run("LIST 15"), "   15 GOTO 5\r\n");
  EXPECT_EQ(in.ws.top(), top);
  EXPECT_EQ(Run("DELETE 1"), "Bad program\r\n");  // DELETE still checks
}

TEST_F(Editing, EscapeDuringListNamesTheLineListedLast) {
  StoreAll({"10 REM a", "20 REM b", "30 REM c"});
  in.escape_flag = 0xFF;  // pressed as LIST begins
  try {
    ListLines(in, LineRange{0, 0});
    FAIL() << "no Escape";
  } catch (const BasicError& e) {
    EXPECT_EQ(TakeOutput(), "   10 REM a\r\n");
    EnterError(in, e);
  }
  EXPECT_EQ(TakeOutput(), "\r\nEscape at line 10\r\n");
}

TEST_F(Editing, DeleteRanges) {
  StoreAll({"10 END", "20 END", "30 END", "40 END", "50 END", "60 END"});
  Run("DELETE 25");
  EXPECT_EQ(Program(), "   10 END\r\n   20 END\r\n   30 END\r\n   40 END\r\n   50 END\r\n   60 END\r\n");
  Run("DELETE 20");
  Run("DELETE 100,");
  Run("DELETE 35,55");
  EXPECT_EQ(Program(), "   10 END\r\n   30 END\r\n   60 END\r\n");
  Run("A=5");
  Run("DELETE ,30");
  EXPECT_EQ(Program(), "   60 END\r\n");
  EXPECT_EQ(Eval("A"), "5");  // DELETE leaves the variables
  EXPECT_EQ(Run("DELETE 65536"), "\r\nToo big\r\n");
}

TEST_F(Editing, RenumberRewritesReferences) {
  StoreAll({"10 GOTO 30", "20 END", "30 GOTO 10"});
  EXPECT_EQ(Run("RENUMBER 1000,5"), "");
  EXPECT_EQ(Program(), " 1000 GOTO 1010\r\n 1005 END\r\n 1010 GOTO 1000\r\n");
  StoreAll({"1010 GOTO 99", "1020 ON X GOTO 1000,1005,7"});
  EXPECT_EQ(Run("RENUMBER"), "Failed at 30\r\nFailed at 40\r\n");
  EXPECT_EQ(Program(), "   10 GOTO 30\r\n   20 END\r\n   30 GOTO 99\r\n   40 ON X GOTO 10,20,7\r\n");
}

TEST_F(Editing, RenumberThatFailsLeavesTheProgram) {
  StoreAll({"10 GOTO 20", "20 GOTO 30", "30 GOTO 40", "40 GOTO 10"});
  const std::string before = Program();
  Run("A=1");
  EXPECT_EQ(Run("RENUMBER 65000,300"), "\r\nToo big\r\n");
  EXPECT_EQ(Eval("A"), "Error 26: No such variable");  // cleared before the numbers ran out
  EXPECT_EQ(Run("RENUMBER 65520,5"), "\r\nToo big\r\n");  // the step after the last line counts
  EXPECT_EQ(Run("RENUMBER 10,0"), "\r\nSilly\r\n");
  EXPECT_EQ(Run("RENUMBER 10,"), "\r\nSilly\r\n");
  EXPECT_EQ(Run("RENUMBER 65536"), "\r\nToo big\r\n");
  EXPECT_EQ(Program(), before);
  EXPECT_EQ(Run("RENUMBER 65500,5"), "");
  EXPECT_EQ(Program(), "65500 GOTO 65505\r\n65505 GOTO 65510\r\n65510 GOTO 65515\r\n65515 GOTO 65500\r\n");
}

// The table's end + 256 must stay below the stack after every entry; the end
// word after the last entry is not counted against that room.
TEST_F(Editing, RenumberNearTheMemoryLimitFailsCleanly) {
  for (int n = 1; n <= 40; ++n) Store(std::to_string(n) + " GOTO " + std::to_string(n % 40 + 1));
  const std::string before = Program();
  const uint16_t table_end = uint16_t(in.ws.top() + 40 * 4);
  in.ws.SetWord(ws::kHimem, uint16_t(table_end + 256));  // the last entry comes too close
  EXPECT_EQ(Run("RENUMBER"), "\r\nRENUMBER space\r\n");
  EXPECT_EQ(Program(), before);
  in.ws.SetWord(ws::kHimem, uint16_t(table_end + 256 + 1));
  EXPECT_EQ(Run("RENUMBER"), "");
  EXPECT_EQ(in.ws.Word(table_end), 0xFFFF);
  EXPECT_EQ(Run("LIST 400"), "  400 GOTO 10\r\n");
}

// With no lines there is no entry to check, but the end word is never
// written at or above the stack, nor round the end of the Workspace.
TEST_F(Editing, RenumberOfNoLinesKeepsItsEndWordBelowTheStack) {
  const uint16_t himem = in.ws.himem();
  struct Case {
    uint16_t top;
    const char* output;
  };
  for (const Case c : {Case{uint16_t(himem - 2), ""}, Case{uint16_t(himem - 1), "\r\nRENUMBER space\r\n"},
                       Case{himem, "\r\nRENUMBER space\r\n"}, Case{0xFFFF, "\r\nRENUMBER space\r\n"}}) {
    Run("NEW");
    in.ws.SetWord(himem, 0x1234);
    const uint8_t first = in.ws.Byte(0);
    in.ws.SetWord(ws::kTop, c.top);
    EXPECT_EQ(Run("RENUMBER"), c.output) << c.top;
    EXPECT_EQ(in.ws.Word(himem), 0x1234) << c.top;
    EXPECT_EQ(in.ws.Byte(0), first) << c.top;
    if (*c.output == 0) {
      EXPECT_EQ(in.ws.Word(c.top), 0xFFFF);
    }
  }
}

TEST_F(Editing, NewAndOld) {
  StoreAll({"10 PRINT \"one\"", "20 END"});
  const std::string program = Program();
  Run("NEW");
  EXPECT_EQ(Program(), "");
  EXPECT_EQ(in.ws.top(), in.ws.page() + 3);
  Run("OLD");
  EXPECT_EQ(Program(), program);
  Run("NEW");
  Store("5 REM new");
  Run("OLD");
  EXPECT_EQ(Program(), "    5 REM new\r\n");
}

// The prompt runs to its zero byte, whatever its length; a Workspace with
// none above the prompt ends it at the segment's last byte.
TEST_F(Editing, PromptEndsAtItsZeroByteOrTheWorkspaceEnd) {
  struct Case {
    uint32_t zero_at;  // 0x10000: no zero byte at all
    size_t printed;
  } cases[] = {{ws::kPromptText + 1, 1}, {ws::kPromptText + 25, 25}, {0x10000, 0x10000 - ws::kPromptText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    for (uint32_t a = ws::kPromptText; a < 0x10000; ++a) in.ws.SetByte(uint16_t(a), a < c.zero_at ? 'p' : 0);
    TakeOutput();
    WarmStartSteps(in);
    EXPECT_EQ(TakeOutput(), std::string(c.printed, 'p'));
  }
}

TEST_F(Editing, AutoSetsNumberAndStep) {
  Run("AUTO");
  EXPECT_EQ(in.ws.Word(ws::kAutoLine), 10);
  EXPECT_EQ(in.ws.Byte(ws::kAutoStep), 10);
  Run("AUTO 100,5");
  EXPECT_EQ(in.ws.Word(ws::kAutoLine), 100);
  EXPECT_EQ(in.ws.Byte(ws::kAutoStep), 5);
  in.ws.SetWord(ws::kAutoLine, 0);
  EXPECT_EQ(Run("AUTO 10,0"), "\r\nSilly\r\n");
  EXPECT_EQ(Run("AUTO 10,256"), "\r\nSilly\r\n");
  EXPECT_EQ(Run("AUTO 65536"), "\r\nToo big\r\n");
  EXPECT_EQ(in.ws.Word(ws::kAutoLine), 0);
}

TEST_F(Editing, HelpOnOneKeyword) {
  EXPECT_EQ(Run("HELP DIV"),
            "Displaying help on keyword DIV\n\r"
            "Operator giving result of integer division\n\rSyntax : <relational> DIV <relational>\n\r");
  EXPECT_EQ(Run("HELP PRINT"),
            "Displaying help on keyword PRINT\n\r"
            "Prints numbers and strings on the screen, or to a file with #\n\r"
            "Syntax : PRINT [<item>][;|,|'<item>...] or PRINT#<channel>,<item>...\n\r");
  EXPECT_EQ(Run("HELP WHILE").substr(0, 65),
            "Displaying help on keyword WHILE\n\rBegins a loop that runs while a");
  EXPECT_EQ(Run("HELP FOO"), "\r\nKeyword not defined\r\n");
  EXPECT_EQ(Run("HELP print"), "\r\nKeyword not defined\r\n");
  EXPECT_EQ(Eval("ERR"), "255");
}

// Only the end of the line lists the keywords: a separator after HELP is an
// argument like any other.
TEST_F(Editing, HelpBeforeASeparator) {
  EXPECT_EQ(Run("HELP ELSE").substr(0, 58), "Displaying help on keyword ELSE\n\rGives what to do when the");
  EXPECT_EQ(Run("HELP:PRINT \"not reached\""), "\r\nKeyword not defined\r\n");
  EXPECT_EQ(Run("HELP :"), "\r\nKeyword not defined\r\n");
  EXPECT_EQ(Eval("ERR"), "255");
  EXPECT_EQ(Run("HELP DIV:PRINT \"after\"").substr(0, 30), "Displaying help on keyword DIV");
}

TEST_F(Editing, HelpListsEveryKeywordInTenColumnFields) {
  const std::string out = Run("HELP");
  const std::string heading = "Help is available for keywords :\n\r\n\r";
  ASSERT_EQ(out.substr(0, heading.size()), heading);
  const std::string fields = out.substr(heading.size(), out.size() - heading.size() - 2);
  EXPECT_EQ(out.substr(out.size() - 2), "\n\r");
  ASSERT_EQ(fields.size(), 157u * 10);
  EXPECT_EQ(fields.substr(0, 60), "AND       DIV       EOR       MOD       OR        ERROR     ");
  EXPECT_EQ(fields.substr(126 * 10 - 10, 20), "WIDTH     VARPTR(   ");
  EXPECT_EQ(fields.substr(156 * 10), "BYE       ");
  EXPECT_EQ(fields.find("COLOR"), std::string::npos);
  EXPECT_EQ(fields.find("QUIT"), std::string::npos);
}

}  // namespace
}  // namespace lum::testing
