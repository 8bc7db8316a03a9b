// Deep recursion through FN ends in "No room" from the ProgramStack's room
// rule, well before the host stack runs out.
#include <gtest/gtest.h>

#include "interpreter/core/large_stack.h"
#include "interpreter/eval/evaluator.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class Recursion : public Runtime {};

TEST_F(Recursion, EndlessFnRecursionEndsInNoRoom) {
  Store("10 DEF FNr(N)=FNr(N+1)+1");
  std::string out;
  RunWithLargeStack([&] { out = Run("X=FNr(1)"); });
  EXPECT_EQ(out, "\r\nNo room at line 10\r\n");
  // About 64 KB of stack over frames of a few dozen bytes.
  EXPECT_GT(std::stoi(Eval("N")), 1000);
}

// Brackets take no ProgramStack room, so each FN level here nests many
// factors on the host stack; the factor depth bound ends it in "No room".
TEST_F(Recursion, BracketsInsideDeepFnRecursionEndInNoRoom) {
  Store("10 DEF FNr=" + std::string(120, '(') + "FNr" + std::string(120, ')'));
  std::string out;
  RunWithLargeStack([&] { out = Run("X=FNr"); });
  EXPECT_EQ(out, "\r\nNo room at line 10\r\n");
}

TEST_F(Recursion, TextNestedFarBeyondALineStillEvaluates) {
  constexpr int kDepth = 20000;
  uint16_t p = 0x1000;
  for (int i = 0; i < kDepth; ++i) in.ws.SetByte(p++, '(');
  in.ws.SetByte(p++, '7');
  for (int i = 0; i < kDepth; ++i) in.ws.SetByte(p++, ')');
  in.ws.SetByte(p, 0x0D);
  in.position = 0x1000;
  RunWithLargeStack([&] { EvaluateExpression(in); });
  EXPECT_EQ(in.number, NumericValue::Integer(7));
}

TEST_F(Recursion, RecursiveFunctionsReturnTheirValues) {
  Store("10 DEF FNf(N) IF N<=1 THEN =1 ELSE =N*FNf(N-1)");
  EXPECT_EQ(Run("N=5:X=FNf(10)"), "");
  EXPECT_EQ(Eval("X"), "3628800");
  EXPECT_EQ(Eval("N"), "5");
}

}  // namespace
}  // namespace lum::testing
