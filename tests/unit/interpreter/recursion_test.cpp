// Deep recursion through FN ends in "No room" from the ProgramStack's room
// rule, well before the host stack runs out.
#include <gtest/gtest.h>

#include "interpreter/core/large_stack.h"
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

TEST_F(Recursion, RecursiveFunctionsReturnTheirValues) {
  Store("10 DEF FNf(N) IF N<=1 THEN =1 ELSE =N*FNf(N-1)");
  EXPECT_EQ(Run("N=5:X=FNf(10)"), "");
  EXPECT_EQ(Eval("X"), "3628800");
  EXPECT_EQ(Eval("N"), "5");
}

}  // namespace
}  // namespace lum::testing
