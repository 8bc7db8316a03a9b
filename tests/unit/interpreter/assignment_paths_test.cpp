// An assignment whose value is a lone operand that ends the statement
// ("A(2)=I", "F%(K)=0") and the same with a blank before the operand
// ("A(2)= I") must end alike: the same error or none, the position (one
// byte on), and every Workspace byte outside the tokenised line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/assignment.h"
#include "interpreter/exec/variables.h"
#include "read_outcome.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class AssignmentPaths : public Runtime {
 protected:
  ReadOutcome Carry(const std::string& statement, uint32_t depth) {
    Tokenise(statement, true);
    return ObserveRead(in, depth, [&] { Assign(in); });
  }

  // The same statement on a fresh copy of the variables each way: a first
  // run must not leave what the second finds.
  void ExpectAlike(const std::string& target, const std::string& value, const std::string& rest,
                   uint32_t depth = 0) {
    const std::vector<uint8_t> before(in.ws.base(), in.ws.base() + 0x10000);
    const uint16_t stack_top = in.stack_top;
    const ReadOutcome lone = Carry(target + "=" + value + rest, depth);
    RestoreWorkspace(before);
    in.stack_top = stack_top;
    const ReadOutcome spaced = Carry(target + "= " + value + rest, depth);
    RestoreWorkspace(before);
    in.stack_top = stack_top;
    ExpectLoneAsSpaced(lone, spaced, target + "=" + value + rest);
  }
};

TEST_F(AssignmentPaths, ALoneOperandIsStoredAsTheEvaluatorWouldStoreIt) {
  Run("DIM A(5),A%(5):A=0:A%=0:B$=\"b\":X=0");
  const char* values[] = {"3", "2.7", "0", "-1", "1E12", "-0.5", "255.9"};
  for (const char* v : values) {
    Run(std::string("I=") + v + ":i=" + v + ":J%=INT(" + v + "/1E3)");
    for (const char* target : {"A", "A%", "A(2)", "A%(I)", "Z%", "?&3000", "!&3000", "X?1", "B$", "NEW"}) {
      for (const char* value : {"I", "i", "J%", "0", "7", "K", "K%", "I%"}) {
        for (const char* rest : {"", ":A=1"}) ExpectAlike(target, value, rest);
      }
    }
  }
}

TEST_F(AssignmentPaths, ALoneOperandKeepsTheEvaluatorsRoomAndDepthRules) {
  Run("DIM A(5):I=2");
  for (uint32_t depth : {kMaxFactorDepth, kMaxFactorDepth - 1}) {
    ExpectAlike("A", "I", "", depth);
    ExpectAlike("A(1)", "0", "", depth);
    ExpectAlike("Q", "J%", ":", depth);
  }
  for (int margin : {257, 256, 200}) {
    in.stack_top = uint16_t(in.ws.vartop() + margin);
    ExpectAlike("A", "I", "");
    ExpectAlike("A(1)", "0", ":");
    ExpectAlike("A%(I)", "J%", "");
  }
  in.stack_top = in.ws.himem();
}

TEST_F(AssignmentPaths, APokedTailThatGoesOnAsTheStatementDoesIsWalkedInFull) {
  const uint16_t first = in.ws.vartop();
  Run("IB=4:I=2:A=0");
  // IB's stored tail becomes ":": the whole walk takes "I:" before a blank
  // for IB.
  Poke(uint16_t(first + 2), ':');
  ExpectAlike("A", "I", ": B=1");
  ExpectAlike("A", "I", ":B=1");
  Tokenise("A=I: B=1", true);
  Assign(in);
  EXPECT_EQ(Eval("A"), "4");
}

}  // namespace
}  // namespace lum::testing
