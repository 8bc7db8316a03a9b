// The string functions, EVAL and the read-outs of the interpreter's state,
// evaluated on a cold-started Workspace.
#include <gtest/gtest.h>

#include <string>

#include "interpreter/core/workspace.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/core/warm_start.h"
#include "platform/dos/process_exit.h"
#include "runtime_fixture.h"
#include "system_test_console.h"

namespace lum::testing {
namespace {

// Runs built-in functions as BASIC text and compares the printed outcome, so one table can hold
// values and errors side by side. A Case pairs an expression with what Eval should return: a
// number, a string in its quotes, or "Error n: message". Within a test the interpreter's state
// carries over from one Check to the next, so statements given to Run, queued keys and bytes set
// in the Workspace must come before the cases that depend on them. Some tests also read that state
// directly, to see that the stack is restored or that a read-out matches its source.
struct Case {
  const char* expression;
  const char* value;
};

class BuiltIns : public Runtime {
 protected:
  void Check(std::initializer_list<Case> cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, and the expression is printed because all
    // cases share this line.
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
  }
};

// Counts and positions keep their low byte: 258 acts as 2, 256 as 0, and -1 as 255, which takes
// the whole string. The number must first convert to an integer, so 1E10 is an error and is not
// reduced.
TEST_F(BuiltIns, SubstringsWithCountsTakenModulo256) {
  Check({
      {"LEFT$(\"hello\",2)", "\"he\""},       {"RIGHT$(\"hello\",2)", "\"lo\""},
      {"MID$(\"hello\",2,2)", "\"el\""},      {"MID$(\"hello\",2)", "\"ello\""},
      {"MID$(\"hello\",0)", "\"hello\""},     {"MID$(\"hello\",9)", "\"\""},
      {"MID$(\"hello\",258,2)", "\"el\""},    {"MID$(\"hello\",2,-1)", "\"ello\""},
      {"LEFT$(\"hello\",0)", "\"\""},         {"LEFT$(\"hello\",9)", "\"hello\""},
      {"LEFT$(\"hello\",-1)", "\"hello\""},   {"LEFT$(\"hello\",256)", "\"\""},
      {"RIGHT$(\"hello\",9)", "\"hello\""},   {"RIGHT$(\"hello\",-1)", "\"hello\""},
      {"RIGHT$(\"hello\",0)", "\"\""},        {"LEFT$(\"ab\"+\"cd\",3)+\"!\"", "\"abc!\""},
      {"LEFT$(\"abc\")", "Error 5: Missing ,"}, {"LEFT$(\"abc\",1", "Error 27: Missing )"},
      {"MID$(5,1)", "Error 6: Type mismatch"},  {"LEFT$(\"abc\",\"x\")", "Error 6: Type mismatch"},
      {"LEFT$(\"abc\",1E10)", "Error 20: Too big"},
  });
}

// The repeat count is also reduced to a byte, so -1 gives 255 copies and 256 none. The limit is on
// the resulting length: 85 copies of three bytes make exactly 255, while 200 of two would make
// 400.
TEST_F(BuiltIns, StringRepeatsUpTo255Bytes) {
  Check({
      {"STRING$(3,\"ab\")", "\"ababab\""},
      {"STRING$(0,\"ab\")", "\"\""},
      {"STRING$(3,\"\")", "\"\""},
      {"LEN STRING$(-1,\"a\")", "255"},
      {"STRING$(256,\"ab\")", "\"\""},
      {"STRING$(200,\"ab\")", "Error 19: String too long"},
      {"LEN STRING$(85,\"abc\")", "255"},
      {"STRING$(\"a\",2)", "Error 6: Type mismatch"},
  });
}

// A start of 0 acts as 1. A match has to fit between the start and the end, so "lo" is not found
// from 5, and an empty search string gives 0.
TEST_F(BuiltIns, InstrFromAStartPosition) {
  Check({
      {"INSTR(\"hello\",\"l\")", "3"},     {"INSTR(\"hello\",\"l\",4)", "4"},
      {"INSTR(\"hello\",\"z\")", "0"},     {"INSTR(\"hello\",\"\")", "0"},
      {"INSTR(\"hello\",\"lo\",5)", "0"},  {"INSTR(\"hello\",\"lo\",7)", "0"},
      {"INSTR(\"hello\",\"l\",0)", "3"},   {"INSTR(\"\",\"\")", "0"},
      {"INSTR(\"hello\" \"l\")", "Error 5: Missing ,"},
      {"INSTR(\"a\"+\"bc\",\"b\"+\"c\",1+1)", "2"},
  });
}

// LEN binds tighter than +, so LEN "ab"+"c" tries to add a string to the number 2; the bracketed
// form joins first.
TEST_F(BuiltIns, CharacterCodesAndLengths) {
  Check({
      {"ASC \"\"", "-1"},       {"ASC \"A\"", "65"},        {"ASC CHR$ 321", "65"},
      {"ASC CHR$ -1", "255"},   {"LEN \"abc\"", "3"},       {"LEN(\"ab\"+\"c\")", "3"},
      {"LEN \"ab\"+\"c\"", "Error 6: Type mismatch"},       {"CHR$ 72+CHR$(73)", "\"HI\""},
      {"LEN 5", "Error 6: Type mismatch"},                  {"CHR$ \"a\"", "Error 6: Type mismatch"},
  });
}

TEST_F(BuiltIns, StrInDecimalAndHexadecimal) {
  in.ws.SetDword(ws::kStrFormat, kDefaultStrFormat);  // as the cold start sets it
  Check({
      {"STR$ 7", "\"7\""},            {"STR$(1/3)", "\"0.333333333\""}, {"STR$~255", "\"FF\""},
      {"STR$~-1", "\"FFFFFFFF\""},    {"STR$ ~ 0", "\"0\""},            {"STR$~1.9", "\"1\""},
      {"STR$ 1234567890", "\"1.23456789E9\""},                          {"STR$ \"a\"", "Error 6: Type mismatch"},
  });
  // STR$ follows @% at the time of the call: the same number had nine digits and an exponent
  // above, and now shows all ten digits.
  Run("@%=&01000A0A");
  EXPECT_EQ(Eval("STR$ 1234567890"), "\"1234567890\"");
}

// Quotes are doubled once more at each level of nesting. EVAL stops where the expression ends, so
// the X after "1+2 " is ignored, and its result is a plain operand: 1+EVAL "2"*3 multiplies first
// and gives 7.
TEST_F(BuiltIns, EvalReadsItsStringAsTypedText) {
  Run("A%=6");
  Check({
      {"EVAL \"PI*2\"", "6.28318531"},
      {"EVAL \"1+2 X\"", "3"},
      {"EVAL \"\"\"a\"\"+\"\"b\"\"\"", "\"ab\""},
      {"EVAL \"(1\"", "Error 27: Missing )"},
      {"EVAL \"\"", "Error 16: Syntax error"},
      {"EVAL \"A%*7\"", "42"},
      {"EVAL \"EVAL \"\"3*3\"\"\"", "9"},
      {"EVAL \"STRING$(3,\"\"x\"\")\"+\"!\"", "\"xxx!\""},
      {"EVAL \"LEN \"\"four\"\"\"", "4"},
      {"EVAL 5", "Error 6: Type mismatch"},
      {"EVAL \"\"\"abc\"", "Error 9: Missing \""},
      {"EVAL \")\"", "Error 16: Syntax error"},
      {"EVAL \"nosuch\"", "Error 26: No such variable"},
      {"1+EVAL \"2\"*3", "7"},
  });
}

TEST_F(BuiltIns, EvalLeavesTheStackAsItFoundIt) {
  const uint16_t before = in.stack_top;
  EXPECT_EQ(Eval("EVAL \"1\"+EVAL \"2\""), "3");
  EXPECT_EQ(in.stack_top, before);
}

// Whatever the string holds, EVAL ends in a value or an error report.
TEST_F(BuiltIns, EvalOfArbitraryBytesNeverCrashes) {
  // The fixed seed gives the same strings on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
  for (int round = 0; round < 300; ++round) {
    const unsigned length = next();
    // Six bytes in seven get bit 5 set, which rules out 0x0D among them. Otherwise stray carriage
    // returns would end many strings early, and little of them would be read.
    for (unsigned i = 0; i < length; ++i) in.ws.SetByte(uint16_t(0x0A00 + i), next() | (i % 7 == 0 ? 0 : 0x20));
    in.ws.SetByte(uint16_t(0x0A00 + length), 0x0D);
    try {
      // The result is ignored on purpose. An exception other than the three caught below still
      // fails the test.
      Eval("EVAL $&A00");
    } catch (const InputExhausted&) {  // the bytes spelt GET
    } catch (const WarmStart&) {       // or a USR of the start entries
    } catch (const pc::ProcessExit&) {  // or of the exit entry
    }
  }
  EXPECT_EQ(Eval("EVAL STRING$(200,\"+\")"), "Error 16: Syntax error");
  EXPECT_EQ(Eval("EVAL \"\"\"\""), "Error 9: Missing \"");
}

// These figures are for an empty program: it takes three bytes from PAGE, and LOMEM starts at TOP.
// TO is tried as well because it begins the word TOP but is no value by itself.
TEST_F(BuiltIns, WorkspaceReadouts) {
  Check({
      {"PAGE", "1280"},   {"TOP", "1283"},     {"LOMEM", "1283"}, {"HIMEM", "65280"},
      {"TRUE", "-1"},     {"FALSE", "0"},      {"TOP-PAGE", "3"}, {"TO", "Error 16: Syntax error"},
      {"ERR", "0"},       {"ERL", "0"},        {"COUNT", "0"},
  });
  // The failing statement has no line number, so ERR changes and ERL stays 0.
  Run("X=1/0");
  Check({{"ERR", "18"}, {"ERL", "0"}});
  in.ws.SetByte(ws::kCount, 37);
  Check({{"COUNT", "37"}});
}

TEST_F(BuiltIns, VarptrGivesTheAddressOfAnExistingPlace) {
  // Q has to exist, so that VARPTR(Q fails for its missing bracket and not for an unknown name.
  // The integer slots are four bytes each from 1024 with @% first, which puts Z% at 1024 + 26 * 4
  // = 1128.
  Run("Q=1:B$=\"x\":DIM D%(3)");
  Check({
      {"VARPTR(A%)", "1028"},       {"VARPTR(@%)", "1024"},     {"VARPTR(Z%)", "1128"},
      {"VARPTR(?&900)", "2304"},    {"VARPTR(!&A00)", "2560"},  {"VARPTR($&B00)", "2816"},
      {"VARPTR(NOSUCH)", "Error 16: Syntax error"},             {"VARPTR(1)", "Error 16: Syntax error"},
      {"VARPTR(Q", "Error 27: Missing )"},
      {"VARPTR(D%(1))-VARPTR(D%(0))", "4"},
  });
  // Asking again shows that the first enquiry did not create the variable.
  EXPECT_EQ(Eval("VARPTR(NOSUCH)"), "Error 16: Syntax error");
  EXPECT_EQ(Eval("VARTOP"), std::to_string(in.ws.vartop()));
}

TEST_F(BuiltIns, FreeIsTheGapBelowTheStack) {
  EXPECT_EQ(Eval("FREE"), std::to_string(in.ws.himem() - in.ws.vartop()));
  EXPECT_EQ(Eval("SEG"), std::to_string(kPsp));
  in.ws.SetWord(ws::kChannelSegment, 0x1234);
  EXPECT_EQ(Eval("FILESEG"), "4660");
}

// Each frame takes its size from FREE: FOR 17 bytes, GOSUB, REPEAT, WHILE
// and PROC 4, a LOCAL number 10 and a saved string (a parameter) 6 plus its
// length.
TEST_F(BuiltIns, FreeShrinksByEachFrame) {
  for (const char* line : {
           "5 I=0:X=0:S$=\"abc\":PROC1(S$)",  // every variable and PROC1 exist before A%
           "10 A%=FREE:FOR I=1 TO 1:B%=FREE:NEXT",
           "20 REPEAT:C%=FREE:UNTIL TRUE",
           "30 GOSUB 100",
           "40 H%=1:WHILE H%:G%=FREE:H%=0:ENDWHILE",
           "50 PROC1(\"abc\")",
           "60 END",
           "100 D%=FREE:RETURN",
           "200 DEF PROC1(S$):E%=FREE:LOCAL X:F%=FREE:ENDPROC",
       })
    Store(line);
  Run("RUN");
  // A%-E% is the PROC frame of 4 plus a saved string of 6 + 3 bytes; the LOCAL then takes 10 more.
  Check({{"A%-B%", "17"}, {"A%-C%", "4"}, {"A%-D%", "4"}, {"A%-G%", "4"}, {"A%-E%", "13"}, {"E%-F%", "10"}});
}

TEST_F(BuiltIns, KeyboardFunctions) {
  // The order of the cases matters: GET takes A, GET$ takes B, and the INKEY forms then find the
  // queue empty.
  QueueKeys("AB");
  Check({{"GET", "65"}, {"GET$", "\"B\""}, {"INKEY 0", "-1"}, {"INKEY$ 100", "\"\""}});
  QueueKeys("xy");
  Check({{"INKEY(5)", "120"}, {"INKEY$ 0", "\"y\""}, {"INKEY$ \"a\"", "Error 6: Type mismatch"}});
  SetTestCursor(12, 7);
  Check({{"POS", "12"}, {"VPOS", "7"}});
}

TEST_F(BuiltIns, GetWithABracketReadsAPort) {
  EXPECT_EQ(Eval("GET(&3FF)"), "255");  // nothing answers there
  // A blank before the bracket still selects the port form, or the missing bracket would not be
  // reported.
  EXPECT_EQ(Eval("GET (&3FF"), "Error 27: Missing )");
}

TEST_F(BuiltIns, TimeReadsTheBiosTickCount) {
  in.machine.memory().Write32(0x046C, 123456);
  EXPECT_EQ(Eval("TIME"), "123456");
}

}  // namespace
}  // namespace lum::testing
