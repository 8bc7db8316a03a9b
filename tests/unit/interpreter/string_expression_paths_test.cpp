// The string paths of the evaluator against what a program must find.
//
// CHR$( with its bracket right after the keyword takes the bracket as the
// factor without the factor's dispatch; with a blank before the bracket
// ("CHR$ (") the general factor reads it. Both must end alike: the same error
// or none, the result registers, the position (one byte on) and every
// Workspace byte outside the tokenised line.
//
// EvaluateString climbs a chain of "+" itself before it hands the rest to
// the general climb: against the general descent followed by the type
// check, over expressions of every shape a string context meets, the same
// outcome to the last byte.
//
// A concatenation parks its left text on the ProgramStack (a length word,
// then the text) while the right operand is evaluated: a program can PEEK
// those bytes below the stack top afterwards. The whole Workspace after
// "A$+right" must be what a byte-by-byte model of that leaves, errors
// included ("No room" at the push, "String too long" after the right
// operand).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "reference/text_evaluator.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

struct Outcome {
  int error = -1;
  uint16_t position = 0;
  ValueType result_type{};
  uint8_t string_length = 0;
  NumericValue number{};
  uint16_t stack_top = 0;
  std::vector<uint8_t> bytes;
};

class StringExpressionPaths : public Runtime {
 protected:
  // The tokenised `expression`, the accumulator and the free room below the
  // stack full of a pattern.
  void Prepare(const std::string& expression) {
    Tokenise(expression);
    for (uint16_t a = in.ws.vartop(); a < in.stack_top; ++a) in.ws.SetByte(a, uint8_t(a * 5 + 1));
    for (unsigned i = 0; i < 0x100; ++i) in.ws.SetByte(uint16_t(ws::kStringAccumulator + i), uint8_t(0xA0 ^ i));
  }

  Outcome Evaluate(const std::string& expression, uint32_t depth = 0, void (*entry)(Interpreter&) = nullptr) {
    Prepare(expression);
    in.factor_depth = depth;
    in.result_type = ValueType::Number;
    in.number = NumericValue::Integer(-7);
    in.string_length = 99;
    Outcome o;
    try {
      if (entry != nullptr) {
        entry(in);
      } else {
        EvaluateExpression(in);
      }
      o.position = uint16_t(in.position - ws::kLineBuffer);
    } catch (const BasicError& e) {
      o.error = e.number;
    }
    o.result_type = in.result_type;
    o.string_length = in.string_length;
    o.number = in.number;
    o.stack_top = in.stack_top;
    o.bytes.assign(in.ws.base(), in.ws.base() + 0x10000);
    std::memset(o.bytes.data() + ws::kLineBuffer, 0, 0x100);
    in.factor_depth = 0;
    return o;
  }

  // Runs `run` on the Workspace as it is now, and puts it back afterwards.
  template <typename F>
  Outcome OnCopy(F run) {
    const std::vector<uint8_t> before(in.ws.base(), in.ws.base() + 0x10000);
    const uint16_t stack_top = in.stack_top;
    Outcome o = run();
    RestoreWorkspace(before);
    in.stack_top = stack_top;
    return o;
  }

  static void ExpectSame(const Outcome& a, const Outcome& b, uint16_t position_offset, const std::string& what) {
    ASSERT_EQ(a.error, b.error) << what;
    // The result registers after an error are no one's to see.
    if (a.error < 0) {
      EXPECT_EQ(a.result_type, b.result_type) << what;
      EXPECT_EQ(a.string_length, b.string_length) << what;
    }
    // A string's result leaves the numeric register to no one.
    if (a.error < 0 && a.result_type == ValueType::Number) {
      EXPECT_EQ(a.number.mantissa, b.number.mantissa) << what;
      EXPECT_EQ(a.number.exponent, b.number.exponent) << what;
    }
    EXPECT_EQ(a.stack_top, b.stack_top) << what;
    if (a.error < 0) {
      EXPECT_EQ(a.position + position_offset, b.position) << what;
    }
    for (uint32_t i = 0; i < 0x10000; ++i) {
      ASSERT_EQ(a.bytes[i], b.bytes[i]) << what << ": byte " << i;
    }
  }

  void ExpectChrAlike(const std::string& argument, uint32_t depth = 0) {
    const std::string tight = "CHR$(" + argument;
    const Outcome direct = OnCopy([&] { return Evaluate(tight, depth); });
    const Outcome general = OnCopy([&] { return Evaluate("CHR$ (" + argument, depth); });
    ExpectSame(direct, general, 1, tight);
  }
};

TEST_F(StringExpressionPaths, ChrOfABracketEndsAsTheGeneralFactorEnds) {
  Run("I=7:J%=-3:R=2.75:S$=\"s\":DIM A(3):A(2)=90");
  const char* arguments[] = {"65)",       "65+I MOD 26)", "I)",         "J%)",        "R)",
                             "321)",      "-1)",          "1E12)",      "\"a\")",     "S$)",
                             "(66))",     "A(2))",        "A(9))",      "66",         "66,1)",
                             "nosuch)",   "ASC(S$))",     "LEN(S$)+64)", " 70 )",     ")"};
  for (bool cache : {true, false}) {
    reference::Use(in, !cache);
    for (const char* a : arguments) ExpectChrAlike(a);
    // The factor's depth and room rules hold at the bracket too.
    for (uint32_t depth : {kMaxFactorDepth, kMaxFactorDepth - 1, kMaxFactorDepth - 2}) {
      ExpectChrAlike("65)", depth);
      ExpectChrAlike("(65))", depth);
    }
    for (int margin : {256, 257, 258, 264, 265}) {
      in.stack_top = uint16_t(in.ws.vartop() + margin);
      ExpectChrAlike("65)");
      ExpectChrAlike("I+1)");
      ExpectChrAlike("(I*2))");
      in.stack_top = in.ws.himem();
    }
  }
  reference::Use(in, false);
}

// The whole expression by the reference's descent, then its type.
void StringByDescent(Interpreter& in) {
  struct ByReference {
    Interpreter& in;
    explicit ByReference(Interpreter& in) : in(in) { reference::Use(in, true); }
    ~ByReference() { reference::Use(in, false); }
  } by_reference(in);
  if (EvaluateExpression(in) != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
}

TEST_F(StringExpressionPaths, AStringExpressionEndsAsTheGeneralDescentEnds) {
  Run("A$=\"abc\":B$=\"\":C$=STRING$(200,\"c\"):I=3");
  const char* expressions[] = {
      "A$",          "A$+B$",          "A$+A$+A$",      "A$ + B$ +A$ ",   "A$+C$",       "C$+C$",
      "A$+B$+C$+A$", "\"x\"+A$",       "CHR$(65)+A$",   "A$+CHR$(65+I)",  "1",           "1+2",
      "I",           "A$+1",           "1+A$",          "A$=B$",          "A$+B$=A$",    "A$<B$+A$",
      "A$+B$*2",     "A$+B$ AND 1",    "A$+B$ OR A$",   "A$-B$",          "(A$)+B$",     "A$+(B$+A$)",
      "A$+-1",       "A$+",            "A$++B$",        "A$+nosuch$",     "A$+B$:X=1",   "A$+B$)",
      "LEFT$(A$,2)+MID$(A$,2)",        "A$+STRING$(100,A$)",              "A$+(C$+C$)",  "A$^2",
      "A$ EOR B$",   "A$+B$+1",        "A$+B$<>A$+A$",  "A$+B$>=A$ AND 0"};
  for (const char* e : expressions) {
    const Outcome direct = OnCopy([&] { return Evaluate(e, 0, EvaluateString); });
    const Outcome general = OnCopy([&] { return Evaluate(e, 0, StringByDescent); });
    ExpectSame(direct, general, 0, e);
  }
  for (int margin : {256, 257, 261, 262, 263, 266, 300}) {
    for (const char* e : {"A$+B$", "A$+A$+A$", "A$+CHR$(66)+A$", "A$=A$"}) {
      in.stack_top = uint16_t(in.ws.vartop() + margin);
      const Outcome direct = OnCopy([&] { return Evaluate(e, 0, EvaluateString); });
      const Outcome general = OnCopy([&] { return Evaluate(e, 0, StringByDescent); });
      ExpectSame(direct, general, 0, std::string(e) + " at " + std::to_string(margin));
      in.stack_top = in.ws.himem();
    }
  }
}

TEST_F(StringExpressionPaths, AConcatenationLeavesWhatAByteModelLeaves) {
  struct Right {
    const char* text;
    std::string value;
    bool sets_number;  // CHR$ leaves its argument in the number register
  };
  const std::vector<Right> rights = {{"B$", "", false},     {"C$", "c", false},
                                     {"D$", "de", false},   {"E$", std::string(200, 'e'), false},
                                     {"\"xy\"", "xy", false}, {"CHR$(66)", "B", true},
                                     {"CHR$ (66)", "B", true}};
  Run("B$=\"\":C$=\"c\":D$=\"de\":E$=STRING$(200,\"e\")");
  for (unsigned length : {0u, 1u, 75u, 200u, 254u, 255u}) {
    Run("A$=STRING$(" + std::to_string(length) + ",\"a\")");
    const std::string left(length, 'a');
    for (const Right& right : rights) {
      for (int margin : {256, 257, int(length) + 258, int(length) + 259, 700}) {
        const std::string what =
            "A$+" + std::string(right.text) + " at " + std::to_string(margin) + " with " + std::to_string(length);
        const uint16_t top = uint16_t(in.ws.vartop() + margin);
        in.stack_top = top;
        // The model: the left text into the accumulator (room permitting),
        // pushed with its length word, the right text over the start of the
        // accumulator, then both in place.
        const std::string expression = "A$+" + std::string(right.text);
        Outcome expected = OnCopy([&] {
          Prepare(expression);
          Outcome o;
          o.bytes.assign(in.ws.base(), in.ws.base() + 0x10000);
          return o;
        });
        std::memset(expected.bytes.data() + ws::kLineBuffer, 0, 0x100);
        uint8_t* acc = expected.bytes.data() + ws::kStringAccumulator;
        expected.stack_top = top;
        expected.result_type = ValueType::Number;
        expected.string_length = 99;
        expected.number = NumericValue::Integer(-7);
        if (margin <= 256) {
          expected.error = err::kNoRoom;
        } else {
          std::memcpy(acc, left.data(), length);
          expected.result_type = ValueType::String;
          expected.string_length = uint8_t(length);
          if (margin <= int(length) + 258) {
            expected.error = err::kNoRoom;
          } else {
            const uint16_t parked = uint16_t(top - length - 2);
            expected.bytes[parked] = uint8_t(length);
            expected.bytes[parked + 1] = 0;
            std::memcpy(expected.bytes.data() + parked + 2, left.data(), length);
            std::memcpy(acc, right.value.data(), right.value.size());
            if (right.sets_number) expected.number = NumericValue::Integer(66);
            expected.string_length = uint8_t(right.value.size());
            if (length + right.value.size() > 255) {
              expected.error = err::kStringTooLong;
              expected.stack_top = parked;
            } else {
              std::memcpy(acc, (left + right.value).data(), length + right.value.size());
              expected.string_length = uint8_t(length + right.value.size());
            }
          }
        }
        const Outcome actual = OnCopy([&] { return Evaluate(expression); });
        expected.position = actual.position;  // the text's end: the evaluator's tests see to it
        ExpectSame(expected, actual, 0, what);
        in.stack_top = in.ws.himem();
      }
    }
  }
}

}  // namespace
}  // namespace lum::testing
