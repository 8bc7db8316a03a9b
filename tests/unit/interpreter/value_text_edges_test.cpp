// Values as FOR, READ and assignments meet them (a whole number or one
// variable, a blank on either side, then TO, STEP or the statement's end, or
// an operator that goes on): for any such text, wherever it lies, the
// compiled form must leave what the reference evaluator leaves: the same
// error or none, the position, the result registers and every Workspace byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "read_outcome.h"
#include "reference/text_evaluator.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class ValueTexts : public Runtime {
 protected:
  ValueTexts() {
    Run("A=2.5:B=-3:AB=4:a=1.5:A%=7:B%=-2:I0=1:C$=\"c\":DIM D(2):D(1)=9");
  }

  // The text at `at` (wrapping at the segment's end), then bytes that would
  // change the value if a reader went on past its end.
  void Place(uint16_t at, const std::string& text) {
    const std::string all = text + "*3+1";
    for (size_t i = 0; i < all.size(); ++i) Poke(uint16_t(at + i), uint8_t(all[i]));
  }

  // The text read both ways from the same Workspace and stack top.
  void ExpectAsEvaluated(uint16_t at, const std::string& text, uint32_t depth = 0) {
    Place(at, text);
    const std::vector<uint8_t> before(in.ws.base(), in.ws.base() + 0x10000);
    const uint16_t stack_top = in.stack_top;
    const auto restore = [&] {
      RestoreWorkspace(before);
      in.stack_top = stack_top;
    };
    reference::Use(in, true);
    const ReadOutcome by_reference = ObserveRead(in, depth, [&] {
      in.position = at;
      EvaluateNumeric(in);
    });
    reference::Use(in, false);
    restore();
    const ReadOutcome compiled = ObserveRead(in, depth, [&] {
      in.position = at;
      EvaluateNumeric(in);
    });
    restore();
    std::string shown;
    for (const char c : text) shown += uint8_t(c) >= 0x80 ? "<" + std::to_string(uint8_t(c)) + ">" : std::string(1, c);
    const std::string what = "\"" + shown + "\" at " + std::to_string(at) + " depth " + std::to_string(depth) +
                             " room " + std::to_string(int(in.stack_top) - int(in.ws.vartop()));
    ASSERT_EQ(compiled.error, by_reference.error) << what;
    EXPECT_EQ(compiled.position, by_reference.position) << what;
    // After an error the result registers are no one's to see.
    if (compiled.error < 0) {
      EXPECT_EQ(compiled.result_type, by_reference.result_type) << what;
      EXPECT_EQ(compiled.number.mantissa, by_reference.number.mantissa) << what;
      EXPECT_EQ(compiled.number.exponent, by_reference.number.exponent) << what;
    }
    EXPECT_TRUE(compiled.bytes == by_reference.bytes) << what;
  }
};

const std::vector<std::string> kNumbers = {
    "1",          "0",          "7",           "10",        "007",    "00",  "123456789", "999999999",
    "1234567890", "2147483647", "2147483648",  "99999999999", "0000000001", "1.5", "1.",  "1E3",
    "1e3",        ".5",         "-1",          "+1",        "&10",    "1+1", "1 2",       "(1)",
    "",
};
const std::vector<std::string> kVariables = {
    "A", "a", "B", "AB", "A%", "B%", "@%", "Q", "Q%", "I0", "C$", "D(1)", "D", "A?1", "A!0", "A%?0", "%", "A%%",
};
const std::string kTo(1, char(token::kTo)), kStep(1, char(token::kStep)), kElse(1, char(token::kElse));
const std::vector<std::string> kEnds = {
    kTo, kStep, ":", "\r", kElse, "+", "*", ",", ")", "(", "?", "!", "E", ".", "0", "%", "$", "A", "=",
};

TEST_F(ValueTexts, EveryValueTextLeavesWhatTheReferenceLeaves) {
  std::vector<std::string> values = kNumbers;
  values.insert(values.end(), kVariables.begin(), kVariables.end());
  for (const std::string& value : values) {
    for (const char* before : {"", " ", "  "}) {
      for (const char* after : {"", " ", "  "}) {
        for (const std::string& end : kEnds) ExpectAsEvaluated(0x3000, before + value + after + end);
      }
    }
  }
}

// Near the end of the segment the text runs over it and wraps to address 0,
// where the evaluator reads on.
TEST_F(ValueTexts, TextAtTheSegmentsEndLeavesWhatTheReferenceLeaves) {
  // The bytes just past the segment end a value, so that a reader that ran
  // on past 0xFFFF instead of wrapping would stop there with another value.
  std::memset(in.ws.base() + 0x10000, token::kTo, 32);
  for (uint16_t at = 0xFFD8; at != 0; at = uint16_t(at + 1)) {
    for (const char* value : {"1", "10", "123456789", "999999999", "A", "A%", "AB"}) {
      for (const char* before : {"", " "}) {
        for (const char* after : {"", " "}) {
          for (const std::string& end : {kTo, std::string("\r"), std::string("+")}) {
            ExpectAsEvaluated(at, before + std::string(value) + after + end);
          }
        }
      }
    }
  }
}

// "No room" for the factor, at the stack's edge and at the depth bound,
// comes from the compiled form exactly where the reference raises it.
TEST_F(ValueTexts, TheRoomAndDepthRulesAreTheReferences) {
  const uint16_t himem = in.stack_top;
  for (int margin : {258, 257, 256, 200}) {
    in.stack_top = uint16_t(in.ws.vartop() + margin);
    for (const char* text : {"1 ", "10", " 7 ", "A ", "A%", "AB", "1+1", "Q"}) {
      for (uint32_t depth : {0u, kMaxFactorDepth - 1, kMaxFactorDepth}) {
        ExpectAsEvaluated(0x3000, text + kTo, depth);
        ExpectAsEvaluated(0x3000, text + std::string("\r"), depth);
      }
    }
  }
  in.stack_top = himem;
}

}  // namespace
}  // namespace lum::testing
