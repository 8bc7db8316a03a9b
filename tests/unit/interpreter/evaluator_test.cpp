/*
 * Checks expression evaluation mainly through Eval, which gives the outcome back as text: a number
 * as printed, a string inside quotes, or a raised error as its number and message. Most tests walk
 * a table of expressions and expected texts, so a failure names its expression. The others first
 * set variables, option bits or the stack top to bring a limit within reach, or tokenise a text
 * and call the typed entries directly.
 */
#include "interpreter/eval/evaluator.h"

#include <gtest/gtest.h>

#include "interpreter/core/errors.h"
#include "interpreter/exec/program_stack.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

struct Case {
  const char* expression;
  const char* value;
};

class Evaluator : public Runtime {};

// A sign or function takes its operand before any operator does: -2^2 is (-2)^2 = 4, and INT-1.5^2
// is (-2)^2 = 4. Powers group from the left, so 2^3^2 is 8^2 = 64. AND binds tighter than OR: 1 OR
// 2 AND 0 is 1 OR 0 = 1.
TEST_F(Evaluator, PrecedenceAndAssociativity) {
  const Case cases[] = {
      {"1 AND 3 OR 4", "5"},     {"1 OR 2 AND 0", "1"},   {"6 EOR 3", "5"},
      {"7 DIV 2 * 2", "6"},      {"1+2=3", "-1"},         {"1=1 AND 2=2", "-1"},
      {"-2^2", "4"},             {"2^3^2", "64"},         {"INT-1.5^2", "4"},
      {"ABS-3+1", "4"},          {"2*-3", "-6"},          {"2+3*4", "14"},
      {"(2+3)*4", "20"},         {"10-2-3", "5"},         {"7 MOD 3", "1"},
      {"1/4", "0.25"},           {"+5", "5"},             {"NOT 1=1", "0"},
      {"NOT(1=1)", "0"},         {"NOT 0", "-1"},         {"SQR 4*2", "4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

// The two signs of a pair may come in either order, even with a space between them, but a doubled
// sign is an error.
TEST_F(Evaluator, RelationalOperatorsInEveryWriting) {
  const Case cases[] = {
      {"3=>2", "-1"}, {"3><2", "-1"}, {"1< =2", "-1"}, {"2<=2", "-1"}, {"3<>3", "0"},
      {"2>3", "0"},   {"2<3", "-1"},  {"3>=4", "0"},   {"3=<3", "-1"}, {"3==3", "Error 16: Syntax error"},
      {"3<<3", "Error 16: Syntax error"}, {"3>>3", "Error 16: Syntax error"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(Evaluator, OneComparisonPerLevelLeavesTheRestForTheCaller) {
  // Going on to -1<3 would also give -1, so the value alone proves nothing; the position left on
  // the second < does.
  EXPECT_EQ(Eval("1<2<3"), "-1");
  EXPECT_EQ(in.ws.Byte(in.position), '<');
}

TEST_F(Evaluator, StringsCompareByUnsignedBytesAndConcatenate) {
  // Builds a string of the single byte 200, ended by a CR, at &600. As a signed byte it would be
  // -56 and sort below "a" (97).
  Run("?&600=200:?&601=13");
  const Case cases[] = {
      {"\"\"<\"a\"", "-1"},     {"\"ab\"<\"abc\"", "-1"}, {"\"abc\"<\"abd\"", "-1"},
      {"\"a\">\"B\"", "-1"},    {"\"ab\"=\"ab\"", "-1"},  {"\"a\"+\"b\"=\"ab\"", "-1"},
      {"\"x\"+\"y\"+\"z\"", "\"xyz\""}, {"\"AB\"\"C\"", "\"AB\"C\""},
      {"$&600>\"a\"", "-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

// VAL takes only "1" as its operand, so the last row adds a string to a number instead of reading
// "12".
TEST_F(Evaluator, TypeErrors) {
  const char* mismatches[] = {"\"x\"+\"y\"-\"z\"", "1+\"a\"", "\"a\"*2", "\"a\"=1", "1=\"a\"",
                              "-\"a\"", "\"a\" AND 1", "VAL \"1\"+\"2\""};
  for (const char* e : mismatches) EXPECT_EQ(Eval(e), "Error 6: Type mismatch") << e;
}

// Constants keep their low 32 bits as a signed integer: eight Fs give -1, and the ninth digit of
// &100000000 drops out, leaving 0. Lower-case letters and a space after the & do not count as
// digits.
TEST_F(Evaluator, HexConstants) {
  const Case cases[] = {
      {"&1F+1", "32"},      {"&FFFFFFFF", "-1"}, {"&100000000", "0"},
      {"& 1F", "Error 28: Bad HEX"}, {"&ff", "Error 28: Bad HEX"}, {"&", "Error 28: Bad HEX"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

// Integer literals of every length around the word-at-a-time reader's
// limits, and the ones a "." or an "E" turns into reals.
TEST_F(Evaluator, DecimalLiteralsOfEveryLength) {
  // Long literals are subtracted from a close neighbour, so an error in any digit shows up in a
  // small result.
  const Case cases[] = {
      {"7", "7"},
      {"7+0", "7"},
      {"42", "42"},
      {"1234567-1234560", "7"},
      {"12345678-12345670", "8"},
      {"123456789-123456780", "9"},
      {"1234567890-1234567880", "10"},
      {"15000000 DIV 1000", "15000"},
      {"007", "7"},
      {"2.5*2", "5"},
      {"25.*2", "50"},
      {"2E1", "20"},
      {"12345678E0-12345670", "8"},
      {"1234567.5*2-2469135", "0"},
      {"3:", "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

// An open bracket with nothing after it fails for want of a value; only once a value has been read
// is the bracket itself missed.
TEST_F(Evaluator, SyntaxAndBracketErrors) {
  const Case cases[] = {
      {"(", "Error 16: Syntax error"},       {"1+", "Error 16: Syntax error"},
      {"(1+2", "Error 27: Missing )"},       {"\"abc", "Error 9: Missing \""},
      {"nosuch", "Error 26: No such variable"},
      {"PRINT", "Error 16: Syntax error"},   {",", "Error 16: Syntax error"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

// 200 + 55 bytes is exactly the limit of 255; one byte more raises the error.
TEST_F(Evaluator, ConcatenationStopsAt255Bytes) {
  Run("A$=\"" + std::string(200, 'x') + "\"");
  Run("B$=\"" + std::string(55, 'y') + "\"");
  Run("C$=\"" + std::string(56, 'z') + "\"");
  EXPECT_EQ(Eval("A$+B$"), "\"" + std::string(200, 'x') + std::string(55, 'y') + "\"");
  EXPECT_EQ(Eval("A$+C$"), "Error 19: String too long");
}

TEST_F(Evaluator, UnknownNameReadsAsPPercentWhileTheStrictBitIsClear) {
  Run("P%=77");
  // The two option values differ in bits 4 and 5 only. With both clear the unknown name reads as
  // P%, so the sum is 77 + 1.
  in.ws.SetByte(ws::kOptions, 0x0F);
  EXPECT_EQ(Eval("nosuch+1"), "78");
  in.ws.SetByte(ws::kOptions, 0x3F);
  EXPECT_EQ(Eval("nosuch+1"), "Error 26: No such variable");
}

TEST_F(Evaluator, RoomMarginAtEveryFactor) {
  // Stack top exactly VARTOP + 257: one byte more than the margin.
  in.stack_top = uint16_t(in.ws.vartop() + 257);
  EXPECT_EQ(Eval("1"), "1");
  in.stack_top = uint16_t(in.ws.vartop() + 256);
  EXPECT_EQ(Eval("1"), "Error 0: No room");
  // A pending operand needs eight more bytes.
  in.stack_top = uint16_t(in.ws.vartop() + 257 + 7);
  // The gap is 264 here; the pending left operand takes 8, leaving 256 for the second factor,
  // which is one too few. The next case leaves 257 and passes.
  EXPECT_EQ(Eval("1+1"), "Error 0: No room");
  in.stack_top = uint16_t(in.ws.vartop() + 257 + 8);
  EXPECT_EQ(Eval("1+1"), "2");
}

// Each pushed operand, number or string, must be popped again, or stack space would leak with
// every expression. The first one works out as 1+2*(3-(-1)) = 9.
TEST_F(Evaluator, PendingOperandsLeaveTheStackAsTheyFoundIt) {
  const uint16_t top = in.stack_top;
  EXPECT_EQ(Eval("1+2*(3-(\"a\"<\"b\"))"), "9");
  EXPECT_EQ(in.stack_top, top);
  EXPECT_EQ(Eval("\"a\"+\"b\"+(\"c\"+\"d\")"), "\"abcd\"");
  EXPECT_EQ(in.stack_top, top);
}

TEST_F(Evaluator, EntriesCheckTheirTypes) {
  Tokenise("\"a\"");
  EXPECT_THROW(EvaluateNumeric(in), BasicError);
  Tokenise("2.9");
  EXPECT_EQ(EvaluateInteger(in), 2);
  // Together with 2.9 this shows that conversion cuts towards zero; rounding down would give -3.
  Tokenise("-2.9");
  EXPECT_EQ(EvaluateInteger(in), -2);
  // 3E10 is beyond the 32-bit integer range, so it raises an error instead of wrapping.
  Tokenise("3E10");
  EXPECT_THROW(EvaluateInteger(in), BasicError);
  Tokenise("1");
  EXPECT_THROW(EvaluateString(in), BasicError);
  Tokenise("  ,");
  EXPECT_NO_THROW(ExpectComma(in));
  Tokenise("  x");
  EXPECT_EQ(SkipSpaces(in), 'x');
  EXPECT_THROW(ExpectCloseBracket(in), BasicError);
}

}  // namespace
}  // namespace lum::testing
