#include "interpreter/exec/variables.h"

#include <gtest/gtest.h>

#include "interpreter/exec/program_stack.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class Variables : public Runtime {
 protected:
  // The value's address of a variable, as the evaluator finds it.
  VariableRef Ref(std::string_view name) {
    Tokenise(name);
    return ReadReference(in);
  }
  uint16_t Vartop() const { return in.ws.vartop(); }
};

TEST_F(Variables, NamesWithSuffixesAndBracketsAreDifferentVariables) {
  Run("A=1:A%=2:A$=\"three\":DIM A(3):A(1)=4:a%=5:AB=6:AB%=7");
  EXPECT_EQ(Eval("A"), "1");
  EXPECT_EQ(Eval("A%"), "2");
  EXPECT_EQ(Eval("A$"), "\"three\"");
  EXPECT_EQ(Eval("A(1)"), "4");
  EXPECT_EQ(Eval("a%"), "5");
  EXPECT_EQ(Eval("AB"), "6");
  EXPECT_EQ(Eval("AB%"), "7");
  EXPECT_EQ(Ref("A%").address, 0x0404);
  EXPECT_EQ(Ref("@%").address, 0x0400);
  EXPECT_EQ(Ref("Z%").address, 0x0468);
  EXPECT_EQ(Ref("a%").type, type::kInteger);
  EXPECT_NE(Ref("a%").address, 0x0404);
}

TEST_F(Variables, NameRules) {
  Run("_x=1:`y=2:x1_`=3:B$x=4");
  EXPECT_EQ(Eval("_x+`y"), "3");
  EXPECT_EQ(Eval("x1_`"), "3");
  // A name that ended in "$" ends there: B$x is B$ followed by x.
  EXPECT_EQ(Run("Q$x=4"), "\r\nMistake\r\n");
  EXPECT_EQ(Eval("@"), "Error 16: Syntax error");
  EXPECT_EQ(Run("1X=3"), "\r\nSyntax error\r\n");
}

TEST_F(Variables, RecordLayoutAndChainOrder) {
  const uint16_t first = Vartop();
  Run("AB=1:AC%=2");
  // AB: link, "B", 0, five value bytes; AC%: link, "C%", 0, four bytes.
  EXPECT_EQ(in.ws.Word(0x046C), first);
  EXPECT_EQ(in.ws.Word(first), first + 9);
  EXPECT_EQ(in.ws.Byte(first + 2), 'B');
  EXPECT_EQ(in.ws.Byte(first + 3), 0);
  EXPECT_EQ(in.ws.Word(first + 9 + 2), 'C' | '%' << 8);
  EXPECT_EQ(Vartop(), first + 9 + 9);
}

TEST_F(Variables, NumbersKeepTheirTypeOrAreTruncated) {
  Run("R=7:I%=2.9:J%=-2.9");
  const VariableRef r = Ref("R");
  EXPECT_EQ(in.ws.Byte(r.address + 4), 0);  // an integer inside a real variable
  EXPECT_EQ(Eval("I%"), "2");
  EXPECT_EQ(Eval("J%"), "-2");
  EXPECT_EQ(Run("K%=3E10"), "\r\nToo big\r\n");
}

TEST_F(Variables, StringsReuseTheirSpace) {
  Run("S$=\"sixsix\"");
  const VariableRef s = Ref("S$");
  const uint16_t text = in.ws.Word(s.address + 2);
  Run("S$=\"tw\"");
  EXPECT_EQ(in.ws.Byte(s.address), 2);
  EXPECT_EQ(in.ws.Byte(s.address + 1), 6);
  EXPECT_EQ(in.ws.Word(s.address + 2), text);
  // The last block allocated grows in place.
  Run("S$=\"eighteig\"");
  EXPECT_EQ(in.ws.Word(s.address + 2), text);
  EXPECT_EQ(Vartop(), text + 8);
  // Otherwise a new block at VARTOP.
  Run("T=1:S$=\"ninenine9\"");
  EXPECT_EQ(in.ws.Word(s.address + 2), Vartop() - 9);
  EXPECT_EQ(Eval("S$"), "\"ninenine9\"");
  // A loop that rebuilds a bounded string does not consume memory.
  const uint16_t top = Vartop();
  for (int i = 0; i < 50; ++i) Run("S$=\"abc\"+\"de\"");
  EXPECT_EQ(Vartop(), top);
}

TEST_F(Variables, ArraysAndTheirErrors) {
  Run("DIM A(2,3)");
  Run("A(2,3)=9:A(0,0)=1");
  EXPECT_EQ(Eval("A(2,3)+A(0,0)"), "10");
  EXPECT_EQ(Eval("A(3,0)"), "Error 15: Subscript");
  EXPECT_EQ(Eval("A(1)"), "Error 5: Missing ,");
  EXPECT_EQ(Eval("A(1,1,1)"), "Error 27: Missing )");
  EXPECT_EQ(Eval("A(65536,0)"), "1");  // only the low 16 bits count
  EXPECT_EQ(Run("DIM A(1,1)"), "\r\nBad DIM\r\n");
  EXPECT_EQ(Run("DIM A(2,20)"), "\r\nSubscript\r\n");
  EXPECT_EQ(Run("DIM B$(-1)"), "\r\nBad DIM\r\n");
  EXPECT_EQ(Run("DIM C(255,255)"), "\r\nDIM space\r\n");
  EXPECT_EQ(Run("DIM D%(16383)"), "\r\nDIM space\r\n");
  EXPECT_EQ(Run("E(1)=2"), "\r\nArray\r\n");
  EXPECT_EQ(Run("DIM E(3)"), "");  // the failed assignment left no record behind
  EXPECT_EQ(Eval("E(3)"), "0");
  EXPECT_EQ(Eval("nosuch(1)"), "Error 26: No such variable");
  Run("DIM S$(2):S$(1)=\"el\"");
  EXPECT_EQ(Eval("S$(1)+S$(2)"), "\"el\"");
}

TEST_F(Variables, DimByteBlocks) {
  const uint16_t top = Vartop();
  Run("DIM X% -1");
  EXPECT_EQ(Eval("X%"), std::to_string(top));
  EXPECT_EQ(Vartop(), top);
  Run("DIM y% 9");
  EXPECT_EQ(Eval("y%"), std::to_string(top + 8));  // the record for y% came first
  EXPECT_EQ(Vartop(), top + 8 + 10);
  EXPECT_EQ(Run("DIM A% 65535"), "");  // n + 1 is taken as 16 bits: nothing reserved
  EXPECT_EQ(Vartop(), top + 8 + 10);
  EXPECT_EQ(Run("DIM Z$ 4"), "\r\nBad DIM\r\n");
  EXPECT_EQ(Run("DIM 1"), "\r\nBad DIM\r\n");
  EXPECT_EQ(Run("DIM A% &FE00"), "\r\nDIM space\r\n");
}

TEST_F(Variables, ClearKeepsOnlyTheResidentIntegers) {
  Run("A%=5:B=6:DIM C(2)");
  Run("CLEAR");
  EXPECT_EQ(Eval("A%"), "5");
  EXPECT_EQ(Eval("B"), "Error 26: No such variable");
  EXPECT_EQ(Eval("C(1)"), "Error 26: No such variable");
  EXPECT_EQ(Vartop(), in.ws.top());
}

TEST_F(Variables, NewRecordsKeepTheRoomRule) {
  in.ws.SetWord(ws::kHimem, uint16_t(Vartop() + 9 + 257));
  EXPECT_EQ(Run("AB=1"), "");
  EXPECT_EQ(Run("AC=1"), "\r\nNo room\r\n");
}

TEST_F(Variables, CatalogueChainsUseTheSameMatching) {
  // A PROC name tail starts after the keyword and may begin with a digit.
  Tokenise("1st(");
  const uint16_t tail = in.position;
  ChainMatch m = SearchChain(in, ws::kProcHead, tail);
  EXPECT_FALSE(m.found);
  const ChainMatch made = CreateRecord(in, m.link, tail);
  EXPECT_TRUE(made.array);
  m = SearchChain(in, ws::kProcHead, tail);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.value, made.value);
  EXPECT_EQ(m.end, tail + 3);  // at the "("
  Tokenise("1st");
  EXPECT_FALSE(SearchChain(in, ws::kProcHead, in.position).found);
}

}  // namespace
}  // namespace lum::testing
