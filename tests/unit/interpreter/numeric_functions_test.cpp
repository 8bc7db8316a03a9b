// The maths functions as the evaluator reaches them: one factor each, with
// their errors; RND from a known state.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace lum::testing {
namespace {

// Both sides are text: value is what the result prints as, or the error's number and message when
// evaluation raises.
struct Case {
  const char* expression;
  const char* value;
};

class NumericFunctions : public Runtime {
 protected:
  // Writes the bytes at rising addresses from kRandomState, so the list reads in memory order,
  // lowest byte first.
  void SetRandomState(std::initializer_list<uint8_t> bytes) {
    uint16_t a = ws::kRandomState;
    for (uint8_t b : bytes) in.ws.SetByte(a++, b);
  }
  std::string RandomState() const {
    char text[16];
    const uint8_t* s = in.ws.At(ws::kRandomState);
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X", s[0], s[1], s[2], s[3], s[4]);
    return text;
  }
};

TEST_F(NumericFunctions, ExamplesAndErrors) {
  // A true comparison yields -1. Each function takes one factor, so VAL "12.5"+1 adds after VAL is
  // done and gives 13.5, and a minus directly after the name belongs to the argument. NOT works on
  // integers: 1.5 becomes 1, and NOT 1 is -2.
  const Case cases[] = {
      {"SIN(PI/6)", "0.5"},   {"COS 0", "1"},        {"TAN(PI/4)", "1"},
      {"SIN 1E7", "Error 23: Accuracy lost"},        {"SIN-1=-SIN 1", "-1"},
      {"ATN 1=PI/4", "-1"},   {"ASN 1=PI/2", "-1"},  {"ACS 1", "0"},
      {"ASN 2", "Error 21: -ve root"},               {"LN 1", "0"},
      {"LN 0", "Error 22: Log range"},               {"LN-1", "Error 22: Log range"},
      {"LOG 1000", "3"},      {"EXP 0", "1"},        {"EXP 1", "2.71828183"},
      {"EXP 89", "Error 24: Exp range"},             {"EXP-1000", "0"},
      {"SQR 16", "4"},        {"SQR-1", "Error 21: -ve root"},
      {"INT-2.5", "-3"},      {"INT(-0.5)", "-1"},   {"INT 3E9", "Error 20: Too big"},
      {"SGN(-0.5)", "-1"},    {"SGN 0", "0"},        {"ABS-2.5", "2.5"},
      {"DEG PI", "180"},      {"RAD 180=PI", "-1"},  {"SQR \"4\"", "Error 6: Type mismatch"},
      {"VAL \"12.5\"+1", "13.5"}, {"VAL \"x\"", "0"}, {"NOT 0", "-1"},  {"NOT 1.5", "-2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(NumericFunctions, RandomFromAKnownState) {
  SetRandomState({0x78, 0x56, 0x34, 0x12, 0x01});
  // The result is the new state's first four bytes as a signed integer: FB A7 7D CC is 0xCC7DA7FB,
  // or -864180229.
  EXPECT_EQ(Eval("RND"), "-864180229");
  EXPECT_EQ(RandomState(), "FB A7 7D CC 01");
  SetRandomState({0x78, 0x56, 0x34, 0x12, 0x01});
  EXPECT_EQ(Eval("RND (6)"), "4");
  SetRandomState({0x78, 0x56, 0x34, 0x12, 0x01});
  // RND(0) derives its value from the present state without advancing it, so the state must read
  // back unchanged.
  EXPECT_EQ(Eval("RND(0)"), "0.33776964");
  EXPECT_EQ(RandomState(), "78 56 34 12 01");
  EXPECT_EQ(Eval("RND(-5)"), "-5");
  // A negative argument becomes the new state: -5 is 0xFFFFFFFB, stored low byte first.
  EXPECT_EQ(RandomState(), "FB FF FF FF 01");
}

TEST_F(NumericFunctions, TheEncodedLineNumberIsAValue) {
  Run("TRACE 100");
  // The stored limit is one below the line number given, so 100 is kept as 99.
  EXPECT_EQ(in.ws.Word(ws::kTraceLimit), 99);
}

}  // namespace
}  // namespace lum::testing
