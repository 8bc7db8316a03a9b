// The short ways through variable lookup (a variable that exists, a one-letter
// name) must find what the chain walk finds, also in chains that a program
// has poked.
#include <gtest/gtest.h>

#include "interpreter/exec/variables.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class VariableLookupPaths : public Runtime {};

TEST_F(VariableLookupPaths, OneLetterNamesPassOverLongerNamesOfTheirChain) {
  Run("AB=6:A%=7:DIM A(2):A$=\"s\":A=1:AB(0)=0");
  EXPECT_EQ(Eval("A+AB+A%"), "14");
  EXPECT_EQ(Eval("A(0)+A"), "1");
  EXPECT_EQ(Run("A=A+1:AB=AB+A"), "");
  EXPECT_EQ(Eval("A"), "2");
  EXPECT_EQ(Eval("AB"), "8");
}

TEST_F(VariableLookupPaths, APokedTailThatStartsWithTheNextByteIsWalkedInFull) {
  const uint16_t first = in.ws.vartop();
  Run("AB=6:A=1");
  EXPECT_EQ(Eval("A+ 1"), "2");
  // AB's stored tail becomes "+": the walk now matches "A+" in "A+ 1".
  in.ws.SetByte(uint16_t(first + 2), '+');
  Tokenise("A+ 1");
  EXPECT_EQ(ReadReference(in).address, first + 4);
  EXPECT_EQ(Eval("A+ 1"), "6");
  EXPECT_EQ(Eval("A"), "1");
}

TEST_F(VariableLookupPaths, ALetterAndASuffixFindTheFirstRecordWithThatTailAlone) {
  const uint16_t first = in.ws.vartop();
  Run("AB$=\"ab\":A=1:A$=\"s\":a%=3:aa%=4:A%=5");
  EXPECT_EQ(Eval("A$+AB$"), "\"sab\"");
  EXPECT_EQ(Eval("a%+aa%+A%"), "12");
  // AB$'s stored tail "B$" becomes "$": an earlier "A$", which both walks
  // take (its value now starts at the old tail's zero).
  in.ws.SetByte(uint16_t(first + 2), '$');
  in.ws.SetByte(uint16_t(first + 3), 0);
  Tokenise("A$");
  EXPECT_EQ(ReadReference(in).address, first + 4);
  EXPECT_EQ(Eval("A$"), "\"\"");
  // And "$ ": a tail that goes on as the text goes on, so only the whole walk
  // says what "A$ +1" is (a real named "A$ ", whose value bytes are AB$'s).
  in.ws.SetByte(uint16_t(first + 3), ' ');
  Tokenise("A$ +1");
  EXPECT_EQ(ReadReference(in).address, first + 5);
}

}  // namespace
}  // namespace lum::testing
