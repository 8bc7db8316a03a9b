// Compiled expressions against the evaluator: for random expressions over
// variables, arrays, literals, functions and every operator, the value or
// error, the scan position and the bytes parked below the stack top must be
// exactly those the evaluator gives, on the run that compiles and on the
// runs that reuse the compiled form. And a compiled form must follow the
// program's state: variables cleared and made again elsewhere, chains
// poked, text rewritten.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"
#include "reference/text_evaluator.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

struct Outcome {
  int error = -1;  // the error number, or -1 for a value
  NumericValue value;
  ValueType type = ValueType::Number;
  uint16_t position = 0;
  std::vector<uint8_t> parked;  // the bytes below the stack top
  std::vector<uint8_t> accumulator;  // the string accumulator's first bytes

  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o) {
  std::string s = o.error >= 0 ? "error " + std::to_string(o.error)
                               : "value " + std::to_string(o.value.mantissa) + "/" + std::to_string(o.value.exponent);
  return s + " at " + std::to_string(o.position);
}

class CompiledExpressions : public Runtime {
 protected:
  static constexpr uint16_t kParkedBytes = 160;
  static constexpr uint16_t kAccumulatorBytes = 64;

  // Evaluates the tokenised LineBuffer with the stack emptied and the bytes
  // below it set to a known pattern.
  Outcome EvaluateOnce(bool compiled) {
    reference::Use(in, !compiled);
    ResetProgramStack(in);
    std::memset(in.ws.At(uint16_t(in.stack_top - kParkedBytes)), 0xA5, kParkedBytes);
    std::memset(in.ws.At(ws::kStringAccumulator), 0x5A, kAccumulatorBytes);
    in.position = ws::kLineBuffer;
    in.factor_depth = 0;
    Outcome o;
    try {
      o.type = EvaluateExpression(in);
      o.value = in.number;
    } catch (const BasicError& e) {
      o.error = e.number;
    } catch (...) {
      o.error = 1000;  // a way out of the evaluator that is no error (none is expected)
    }
    if (o.type == ValueType::String) o.value = {};
    o.position = o.error >= 0 ? 0 : in.position;
    const uint8_t* below = in.ws.At(uint16_t(in.ws.himem() - kParkedBytes));
    o.parked.assign(below, below + kParkedBytes);
    const uint8_t* text = in.ws.At(ws::kStringAccumulator);
    o.accumulator.assign(text, text + kAccumulatorBytes);
    reference::Use(in, false);
    return o;
  }

  void ExpectSameEveryWay(const std::string& text) {
    Tokenise(text);
    const Outcome reference = EvaluateOnce(false);
    for (int run = 0; run < 3; ++run) {
      const Outcome compiled = EvaluateOnce(true);
      ASSERT_EQ(compiled, reference) << "\"" << text << "\" run " << run << ": " << Describe(compiled)
                                     << " against " << Describe(reference);
    }
  }
};

// A small grammar of what the compiler takes, with now and then something
// it must leave to the evaluator.
class ExpressionMaker {
 public:
  explicit ExpressionMaker(uint32_t seed) : random_(seed) {}

  std::string Expression(int depth = 0) {
    std::string s = Factor(depth);
    const int operators = int(random_() % 4);
    for (int i = 0; i < operators; ++i) s += Pick(kOperators) + Factor(depth);
    return s;
  }

 private:
  static constexpr const char* kOperators[] = {"+", "-", "*", "/", "^", " MOD ", " DIV ", " AND ", " OR ",
                                               " EOR ", "<", "<=", "=", "<>", ">", ">=", "=>", " + ", "- "};
  static constexpr const char* kNames[] = {"A", "B%", "I", "X1", "Z", "N", "A%", "@%", "Q", "aa"};
  static constexpr const char* kLiterals[] = {"0", "1", "2", "7", "255", "65535", "2147483647", "99999999",
                                              "123456789", "1234567890", "2.5", "0.1", "1E6", "1E38", ".5",
                                              "&FF", "&7FFFFFFF", "&80000000", "3E-3", "1.5E2"};
  static constexpr const char* kFunctions[] = {"SIN", "COS", "TAN", "ATN", "LN", "LOG", "EXP", "SQR", "ABS",
                                               "INT", "SGN", "DEG", "RAD", "ASN", "ACS", "NOT "};
  static constexpr const char* kOthers[] = {"PI", "TRUE", "FALSE", "LEN(S$)", "LEN S$", "LEN( S$ )", "LEN(E$)",
                                            "LEN(S$+S$)", "LEN(S$)?1", "LEN\"ab\"", "LEN(U$)", "RND(1)", "?(&600)", "A?1",
                                            "VAL(\"3\")", "UNKNOWN", "C(", "(1", "&", "E%(1,"};

  template <size_t N>
  const char* Pick(const char* const (&table)[N]) { return table[random_() % N]; }

  std::string Factor(int depth) {
    switch (random_() % (depth > 3 ? 4 : 10)) {
      case 0:
      case 1: return Pick(kNames);
      case 2: return Pick(kLiterals);
      case 3: return random_() % 8 == 0 ? Pick(kOthers) : Pick(kLiterals);
      case 4: return "C(" + Expression(depth + 1) + ")";
      case 5: return std::string("E%(") + Expression(depth + 1) + "," + Expression(depth + 1) + ")";
      case 6: return std::string(Pick(kFunctions)) + (random_() % 2 ? "(" + Expression(depth + 1) + ")" : Factor(depth + 1));
      case 7: return (random_() % 2 ? "-" : "+") + Factor(depth + 1);
      case 8: return "D%(" + Expression(depth + 1) + ")";
      default: return "(" + Expression(depth + 1) + ")";
    }
  }

  std::mt19937 random_;
};

TEST_F(CompiledExpressions, RandomExpressionsGiveWhatTheEvaluatorGives) {
  Run("A=3.25:B%=-7:I=12:X1=1E-3:Z=0:N=2147483647:A%=5:Q=-2.5:aa=100:S$=\"abc\":E$=\"\"");
  Run("DIM C(20),E%(3,4),D%(6):C(2)=8.5:C(3)=-1:E%(1,2)=9:E%(3,4)=-3:D%(1)=-4:D%(5)=1000000:D%(6)=6");
  ExpressionMaker maker(20261221);
  for (int i = 0; i < 4000; ++i) {
    const std::string text = maker.Expression();
    if (text.size() > 200) continue;  // a line holds 255 bytes, tokens and all
    ExpectSameEveryWay(text);
    if (HasFatalFailure()) return;
  }
}

// The same through assignments: "name = expression" for a resident, a
// one-letter, a longer and an integer variable, compared by the stored
// bytes, the report of an error and the parked bytes.
class CompiledAssignments : public CompiledExpressions {
 protected:
  void SetUp() override {
    Run("A=3.25:B%=-7:I=12:X1=1E-3:Z=0:N=2147483647:A%=5:Q=-2.5:aa=100:S$=\"abc\"");
    Run("DIM C(20),E%(3,4),D%(6):C(2)=8.5:C(3)=-1:E%(1,2)=9:E%(3,4)=-3:D%(1)=-4:D%(5)=1000000:D%(6)=6");
    Run("T=0:TT=0:t%=0:T%=0");
  }

  void ExpectSameAssignment(const std::string& line) {
    // Every run starts from the same variables: a run may change an element
    // that the next one's subscripts read.
    const uint16_t lomem = in.ws.lomem(), vartop = in.ws.vartop();
    const std::vector<uint8_t> variables(in.ws.At(lomem), in.ws.At(vartop));
    std::vector<std::string> runs;
    for (int run = 0; run < 3; ++run) {
      reference::Use(in, run == 0);
      std::memcpy(in.ws.At(lomem), variables.data(), variables.size());
      in.ws.SetWord(ws::kVartop, vartop);
      Run("T%=4");  // the resident integers live below the variables
      ResetProgramStack(in);
      std::memset(in.ws.At(uint16_t(in.stack_top - kParkedBytes)), 0xA5, kParkedBytes);
      std::string seen = Run(line);
      reference::Use(in, false);
      seen += "|" + Eval("T") + "," + Eval("TT") + "," + Eval("t%") + "," + Eval("T%") + "," + Eval("Q") + "|";
      const uint8_t* below = in.ws.At(uint16_t(in.ws.himem() - kParkedBytes));
      seen.append(reinterpret_cast<const char*>(below), kParkedBytes);
      // Every variable's bytes, the arrays' elements among them.
      seen.append(reinterpret_cast<const char*>(in.ws.At(lomem)), in.ws.vartop() - lomem);
      runs.push_back(seen);
    }
    for (int run = 1; run < 3; ++run) ASSERT_EQ(runs[run], runs[0]) << "\"" << line << "\" run " << run;
  }

  static constexpr const char* kTargets[] = {"T",       "TT",     "t%",     "T%",    "Q",
                                             "C(2)",    "E%(1,2)", "C(A%)", "D%(A%)", "D%(T%+2)",
                                             "E%(B%+8, A%-3)"};
};

TEST_F(CompiledAssignments, RandomAssignmentsStoreWhatAssignStores) {
  ExpressionMaker maker(20261222);
  constexpr int kTargetCount = sizeof kTargets / sizeof kTargets[0];
  for (int i = 0; i < 3000; ++i) {
    const std::string expression = maker.Expression();
    if (expression.size() > 160) continue;
    ExpectSameAssignment(std::string(kTargets[i % kTargetCount]) + "=" + expression);
    if (HasFatalFailure()) return;
  }
}

// An element as the target, its subscripts random: out of range, too big,
// reals, errors of their own, names the compiler leaves to the evaluator.
TEST_F(CompiledAssignments, RandomElementTargetsStoreWhatAssignStores) {
  ExpressionMaker maker(20261223);
  for (int i = 0; i < 1500; ++i) {
    const std::string a = maker.Expression(2), b = maker.Expression(2), value = maker.Expression(2);
    const std::string line = i % 3 == 0   ? "C(" + a + ")=" + value
                             : i % 3 == 1 ? "D%(" + a + ")=" + value
                                          : "E%(" + a + "," + b + ")=" + value;
    if (line.size() > 180) continue;
    ExpectSameAssignment(line);
    if (HasFatalFailure()) return;
  }
}

// "variable op constant" has runners of its own for the operators of loops
// and their tests, and takes a real left operand to the real routine with
// the constant's real form made once: every operator, with integers and
// reals on the left and constants of both kinds on the right, in an
// expression and assigned to every kind of target.
TEST_F(CompiledAssignments, EveryOperatorBetweenAVariableAndAConstant) {
  const char* const lefts[] = {"A", "I", "A%", "B%", "X1", "aa", "N", "Z", "T", "T%", "LEN(S$)", "LEN(E$)"};
  Run("E$=\"\"");
  const char* const operators[] = {"+", "-", "*", "/", "^", " MOD ", " DIV ", " AND ", " OR ", " EOR ",
                                   "<", "<=", "=", "<>", ">", ">="};
  const char* const rights[] = {"0", "1", "7", "2147483647", "2.5", "0.1", "1E38", "&80000000", "PI", "T", "T%"};
  for (const char* left : lefts) {
    for (const char* op : operators) {
      for (const char* right : rights) {
        const std::string expression = std::string(left) + op + right;
        ExpectSameEveryWay(expression);
        for (const char* target : kTargets) ExpectSameAssignment(std::string(target) + "=" + expression);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// "x op y op2 z" (op2 binding tighter) has runners made for the kinds of
// its steps: every kind of operand in each place, integers, reals and
// names found another way, operators that raise errors, in an expression
// and assigned.
TEST_F(CompiledAssignments, EveryKindOfAnOperandBeforeAPair) {
  const char* const firsts[] = {"65", "2.5", "A", "I", "A%", "X1", "LEN(S$)", "k1"};
  const char* const operators[] = {"+", "-", "<", " AND "};
  const char* const middles[] = {"I", "A", "B%", "X1", "Z", "N", "A%", "LEN(S$)", "7", "k1"};
  const char* const tighter[] = {" MOD ", " DIV ", "*", "/", "^"};
  const char* const lasts[] = {"26", "0", "2.5", "1E38", "I", "A%"};
  Run("k12=1:k1=2");  // k1's record is not the first of its chain
  for (const char* first : firsts) {
    for (const char* op : operators) {
      for (const char* middle : middles) {
        for (const char* op2 : tighter) {
          for (const char* last : lasts) {
            const std::string expression = std::string(first) + op + middle + op2 + last;
            ExpectSameEveryWay(expression);
            if (op2[0] == ' ' && op[0] == '+') {
              for (const char* target : {"T", "T%", "C(2)"}) ExpectSameAssignment(std::string(target) + "=" + expression);
            }
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

// "left op FN(variable)" is one step of the loop: every function, of
// integers, reals, zero and negative values (the functions' errors), names
// found in the first record and behind another, nothing or operands
// pending below, in an expression and assigned.
TEST_F(CompiledAssignments, EveryFunctionOfAVariableAsARightOperand) {
  const char* const functions[] = {"SIN", "COS", "TAN", "ATN", "LN", "LOG", "EXP", "SQR", "ABS",
                                   "INT", "SGN", "DEG", "RAD", "ASN", "ACS", "NOT "};
  const char* const arguments[] = {"I", "A", "Z", "Q", "N", "A%", "B%", "X1", "k1"};
  const char* const forms[] = {"A+%s", "T-%s*2", "%s/2+%s", "B%%+A*%s", "T%%<%s", "2.5^%s", "(A+%s)*%s", "-%s+1"};
  Run("k12=1:k1=2");  // k1's record is not the first of its chain
  for (const char* function : functions) {
    for (const char* argument : arguments) {
      const std::string call = std::string(function) + (argument[0] == 'k' ? " " : "(") + argument +
                               (argument[0] == 'k' ? "" : ")");
      for (const char* form : forms) {
        char text[120];
        std::snprintf(text, sizeof text, form, call.c_str(), call.c_str());
        ExpectSameEveryWay(text);
        ExpectSameAssignment(std::string("T=") + text);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// "X = X op y" has its own runners ("+" fixed in some): reals, integers,
// an overflow into a real, names found another way, LEN of strings (the
// text left in the string accumulator) and variables as y.
TEST_F(CompiledAssignments, AVariableAssignedItselfOpAnOperand) {
  Run("E$=\"\":N=2147483646:k12=1:k1=2:L$=STRING$(255,\"x\")");
  for (const char* target : {"T", "Q", "N", "A", "Z", "k1", "t%", "T%"}) {
    for (const char* op : {"+", "-", "*", "<", " DIV "}) {
      for (const char* right : {"LEN(S$)", "LEN(E$)", "LEN(L$)", "A", "Q", "N", "k1", "B%", "T%", "X1", "Z", "T", "I"}) {
        ExpectSameAssignment(std::string(target) + "=" + target + op + right);
        ExpectSameEveryWay(std::string(target) + op + right);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// "X = X + constant" and "X = X - constant" run in place for an integer X
// and hand a real X, a real constant or an overflow on to the full runner
// with the place they found: X holding an integer, a real, a whole number
// in real form, the edges of the integers, a name behind another in its
// chain; and a loop whose X turns from an integer into a real and back
// while its entry stays compiled.
TEST_F(CompiledAssignments, AVariableAssignedItselfPlusOrMinusAConstant) {
  Run("N=2147483646:W=-2147483647:R=2.5*2:k12=1:k1=2");
  for (const char* target : {"T", "Q", "N", "W", "A", "R", "Z", "k1", "I"}) {
    for (const char* op : {"+", "-"}) {
      for (const char* constant : {"0", "1", "7", "2147483647", "2.5", "1E10", "&80000000"}) {
        ExpectSameAssignment(std::string(target) + "=" + target + op + constant);
        if (HasFatalFailure()) return;
      }
    }
  }
  // X*1.5 is a real, a whole number in real form every other time; INT
  // makes it an integer again.
  const std::string loop = "X=0:FOR J=1 TO 8:X=X+1:X=X-2:PRINT X;:X=X*1.5:X=X+1:PRINT X;:X=INT(X):NEXT";
  std::string outputs[2];
  for (int compiled = 0; compiled < 2; ++compiled) {
    reference::Use(in, compiled != 1);
    outputs[compiled] = Run(loop + ":X=2147483646:X=X+1:PRINT X:X=X+1:PRINT X:X=X-1:PRINT X");
  }
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_NE(outputs[1].find("-0.5"), std::string::npos) << outputs[1];
}

// A lone letter's first record is read as one word where the word lies
// inside the segment; nearer its end (and across it, the record wrapping
// to address 0) the lookups that wrap take it. X's record poked at every
// address near the end, holding an integer or a real: what the runners
// leave (output, the record's bytes, the parked bytes) is what the
// evaluator leaves.
TEST_F(CompiledAssignments, LoneLettersWhoseRecordsLieAtTheSegmentsEnd) {
  Run("Y=3");
  const uint16_t head = ChainHeadFor('X');
  const std::vector<uint8_t> low(in.ws.At(0), in.ws.At(8));
  // The bytes just past the segment, which a word read across its end
  // would see instead of the wrapped ones, differ from them.
  std::memset(in.ws.At(0xFFFF) + 1, 0, 8);
  // What `line` leaves with X's record at `record`: the link, the empty
  // tail, `value` and `exponent`.
  const auto outcome = [&](bool compiled, uint16_t record, uint32_t value, uint8_t exponent, const char* line) {
    reference::Use(in, !compiled);
    const uint8_t bytes[8] = {0, 0, 0, uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24),
                              exponent};
    for (uint16_t k = 0; k < 8; ++k) in.ws.SetByte(uint16_t(record + k), bytes[k]);
    in.ws.SetWord(head, record);
    ResetProgramStack(in);
    std::memset(in.ws.At(uint16_t(in.stack_top - kParkedBytes)), 0xA5, kParkedBytes);
    std::string seen = Run(line);
    reference::Use(in, false);
    seen += "|" + Eval("T") + "|" + Eval("X") + "|";
    for (uint16_t k = 0; k < 8; ++k) seen += char(in.ws.Byte(uint16_t(record + k)));
    const uint8_t* below = in.ws.At(uint16_t(in.ws.himem() - kParkedBytes));
    seen.append(reinterpret_cast<const char*>(below), kParkedBytes);
    std::memcpy(in.ws.At(0), low.data(), low.size());
    return seen;
  };
  for (uint32_t record = 0xFFE8; record <= 0xFFFF; ++record) {
    for (const uint32_t value : {5u, 0x03020107u}) {
      for (const uint8_t exponent : {0x00, 0x81}) {
        for (const char* line : {"X=X+1", "X=X-1", "X=X+Y", "X=X*2", "T=X+1", "T=X<7", "D%(X)=X", "C(X MOD 7)=1",
                                 "T=D%(X)+1", "IF X<6 THEN T=1 ELSE T=2"}) {
          const std::string reference = outcome(false, uint16_t(record), value, exponent, line);
          for (int run = 1; run < 3; ++run) {
            ASSERT_EQ(outcome(true, uint16_t(record), value, exponent, line), reference)
                << "\"" << line << "\" record " << record << " value " << value << " exponent " << int(exponent)
                << " run " << run;
          }
        }
      }
    }
  }
}

// The same for a one-dimensional array's record, its stored tail, zero and
// dimension count read as one word: P( or P%( poked at every address near
// the segment's end (its elements wrapping to address 0), a record of the
// other name in its place, a count of two dimensions where the entry was
// compiled for one.
TEST_F(CompiledAssignments, ArraysWhoseRecordsLieAtTheSegmentsEnd) {
  const uint16_t head = ChainHeadFor('P');
  const std::vector<uint8_t> low(in.ws.At(0), in.ws.At(24));
  const auto outcome = [&](bool compiled, uint16_t record, const std::string& stored, uint8_t dimensions,
                           const char* line) {
    Run("T=0");
    reference::Use(in, !compiled);
    // The link, the tail and its zero, the dimensions, the size 3, three
    // elements of five bytes (1, 2, 3).
    std::string bytes(2, '\0');
    bytes += stored;
    bytes += {'\0', char(dimensions), 3, '\0'};
    for (char k = 1; k <= 3; ++k) bytes += {k, '\0', '\0', '\0', '\0'};
    for (size_t k = 0; k < bytes.size(); ++k) in.ws.SetByte(uint16_t(record + k), uint8_t(bytes[k]));
    // Past the segment's end, where a read across it would look, the
    // record goes on with one dimension.
    for (size_t k = 0; k < bytes.size(); ++k) {
      if (record + k > 0xFFFF) in.ws.At(0xFFFF)[record + k - 0xFFFF] = uint8_t(k == 3 + stored.size() ? 1 : bytes[k]);
    }
    in.ws.SetWord(head, record);
    ResetProgramStack(in);
    std::memset(in.ws.At(uint16_t(in.stack_top - kParkedBytes)), 0xA5, kParkedBytes);
    std::string seen = Run(line);
    reference::Use(in, false);
    seen += "|" + Eval("T") + "|";
    for (size_t k = 0; k < bytes.size(); ++k) seen += char(in.ws.Byte(uint16_t(record + k)));
    const uint8_t* below = in.ws.At(uint16_t(in.ws.himem() - kParkedBytes));
    seen.append(reinterpret_cast<const char*>(below), kParkedBytes);
    std::memcpy(in.ws.At(0), low.data(), low.size());
    return seen;
  };
  for (uint32_t record = 0xFFE0; record <= 0xFFFF; ++record) {
    for (const char* stored : {"(", "%("}) {
      for (const uint8_t dimensions : {1, 2}) {
        for (const char* line : {"P(1)=7", "P%(2)=A%", "P(A% MOD 3)=I", "T=P(1)+1", "T=P%(2)", "IF P(2)=2 THEN T=1 ELSE T=2",
                                 "IF P%(0)=1 THEN T=1 ELSE T=2"}) {
          const std::string reference = outcome(false, uint16_t(record), stored, dimensions, line);
          outcome(true, uint16_t(record), stored, 1, line);  // compiled while the record has one dimension
          for (int run = 1; run < 3; ++run) {
            ASSERT_EQ(outcome(true, uint16_t(record), stored, dimensions, line), reference)
                << "\"" << line << "\" record " << record << " tail " << stored << " dimensions " << int(dimensions)
                << " run " << run;
          }
        }
      }
    }
  }
}

// "x op y op z ..." with every operand combined with the value so far has a
// runner of its own, the four real operators worked in place: chains of
// two to five steps over integers and reals (a value turning from one to
// the other on the way: zero results, overflows into reals, relations),
// every operator, division by zero, "Too big", functions of variables and
// names found another way, in an expression and assigned.
TEST_F(CompiledAssignments, ChainsOfOperandsEachCombinedWithTheValueSoFar) {
  Run("E$=\"\":K=7.25:k12=1:k1=2:H=1E37:W=-1E-38:M%=-2147483648");
  const char* const firsts[] = {"I", "A", "Z", "A%", "B%", "2.5", "7", "0", "LEN(S$)", "k1", "H", "W", "M%", "N"};
  const char* const operators[] = {"+", "-", "*", "/", "+", "-", "*", "/", " MOD ", " DIV ", "<", "=", " AND ", "^"};
  const char* const operands[] = {"2.5", "3", "0", "1", "K", "A", "A%", "B%", "Z", "N", "M%", "LN(K)", "SIN(I)",
                                  "LEN(S$)", "LEN(E$)", "1E38", "H", "W", "k1", "1.5", "2147483647", "0.1",
                                  "SQR(Q)", "I"};
  std::mt19937 random(20261224);
  for (int i = 0; i < 3000; ++i) {
    std::string text = firsts[random() % std::size(firsts)];
    const int steps = 2 + int(random() % 4);
    for (int n = 1; n < steps; ++n) {
      text += operators[random() % std::size(operators)];
      text += operands[random() % std::size(operands)];
    }
    ExpectSameEveryWay(text);
    ExpectSameAssignment(std::string(i % 2 ? "T=" : "T%=") + text);
    if (HasFatalFailure()) return;
  }
  for (const char* text : {"I*2.5/3+K-1.5", "A-A+K", "A-A+A%", "A%-A%+2.5", "Z*K+A%", "K/0+1", "H*H*H-1",
                           "W*W+1", "N+1-1", "M%-1+K", "K-K-K", "2.5-2.5*1", "K*0+B%", "Z/K-A%"}) {
    ExpectSameEveryWay(text);
    ExpectSameAssignment(std::string("T=") + text);
  }
}

// A name of one to three characters is looked for in the first record of
// its chain; a longer name that begins the same way and was made first (so
// its record comes first) must be passed over, as the walk passes it. The
// chains of these letters are empty before.
TEST_F(CompiledAssignments, ShortNamesBehindLongerOnesInTheirChain) {
  Run("k12=1:k1=2:mnop=3:mno=4:DIM GHI(2),GH(2),W$(2):GHI(1)=5:GH(1)=6:W$=\"hello\":W$(1)=\"ab\":pqx=7:pqr=8:m=9");
  for (const char* text : {"k1+mno", "mno*k1", "LEN(W$)+GH(1)", "GH(1)-GHI(1)", "k12+mnop", "LEN W$", "pqr-pqx"}) {
    ExpectSameEveryWay(text);
  }
  EXPECT_EQ(Eval("k1+mno+LEN(W$)+GH(1)"), "17");
  EXPECT_EQ(Eval("pqr-pqx"), "1");
  for (const char* line : {"k1=mno+1", "mno=k1*2", "GH(1)=k1", "GH(k1-1)=mno", "k1=LEN(W$)", "mno=mno+1", "pqr=pqr+1", "m=m+1", "m=m*mno", "m=m-1.5"}) {
    ExpectSameAssignment(line);
  }
  Run("k1=2:mno=4:k1=mno+1:GH(2)=k1+1:mno=mno+LEN(W$)");
  EXPECT_EQ(Eval("k1") + "," + Eval("mno") + "," + Eval("GH(2)") + "," + Eval("k12") + "," + Eval("mnop"), "5,9,6,1,3");
}

// The other way round: a lone letter made first, so that its record leads
// the chain, and longer names of the same letter behind it, which must not
// be taken for it (the runner of "lone letter op integer constant" is
// chosen for the text, and reads the first record only), against integer
// and real constants.
TEST_F(CompiledAssignments, LongerNamesBehindALoneLetterInTheirChain) {
  Run("r=5:r1=7:rr=-3:r%=9:DIM rq(9),r(9):rq(1)=4:r(1)=8:r(5)=1:r(7)=2:rq(5)=3:rq(7)=6");
  for (const char* text : {"r1<6", "r1+1", "rr>=-3", "rr-1", "r1=7", "r<6", "r+1", "r1<6.5", "r+0.5", "r1-2147483647",
                           "rr-2147483647", "r%<10", "r%+2147483647", "rq(1)=4", "r(1)<9", "r1<>r", "r(r1-6)",
                           "r(r1-6)=8", "rq(r1-6)+1", "r(r1)<2", "rq(r1)-1"}) {
    ExpectSameEveryWay(text);
  }
  EXPECT_EQ(Eval("(r1<6)+(r1+1)+(rr-1)"), "4");
  for (const char* line : {"T=r1<6", "T%=rr+1", "r=r1-1", "r1=r+2", "rr=rr-1", "T=r1+0.5", "r(r1-6)=rr", "rq(1)=r1",
                           "r(r1 MOD 4)=r", "r(r1)=1", "rq(r)=rr", "r(r1-1)=1", "rq(r1)=rr"}) {
    ExpectSameAssignment(line);
  }
  // An array first in a chain of its own, so that its element is found in line.
  Run("s=2:s1=3:DIM w(9):w(2)=5:w(3)=6");
  for (const char* text : {"w(s1)<6", "w(s1)+1", "w(s)-s1"}) ExpectSameEveryWay(text);
  for (const char* line : {"w(s1)=s1", "w(s)=s1", "w(s1+1)=s", "w(s1 MOD 4)=7"}) ExpectSameAssignment(line);
}

// Subscripts at the edges of one- and two-dimensional arrays of both
// kinds, read and assigned.
TEST_F(CompiledAssignments, ElementsAtTheEdgesOfTheirArrays) {
  for (const char* text : {"C(20)", "C(21)", "C(-1)", "D%(6)", "D%(7)", "D%(6)+1", "D%(7)+1", "D%(A%+1)*2",
                           "D%(A%+2)*2", "C(20.9)", "C(&10000)", "D%(1E10)", "E%(3,4)", "E%(4,0)", "E%(0,5)",
                           "D%(5)=0", "C(2)<9", "C(3)>=-1", "D%(6)<>6", "C(2)=2.5", "D%(5)+2147483647",
                           "D%(1)-2147483647", "D%(6)<6.5", "D%(6)+0.5", "D%(1)>-4.5", "C(0)=0.5", "D%(T%)-2.5",
                           "C(I)=0", "D%(B%+8)>0", "D%(T%)<=D%(6)", "C(6-T%)>2",
                           "D%(T%)+1", "C(T%)>2", "D%(A%)=0", "D%(1)<>0", "C(2)-1", "D%(Z%)=0"}) {
    ExpectSameEveryWay(text);
  }
  for (const char* line : {"C(20)=1", "C(21)=1", "D%(6)=2", "D%(7)=2", "D%(-1)=2", "D%(A%+1)=3.75",
                           "D%(A%+2)=3", "D%(0)=1E10", "C(A%-5)=D%(6)", "D%(D%(6))=D%(1)-1", "D%(I-6)=I",
                           "C(T%)=T", "D%(6)=A%", "C(1)=2.5", "D%(T%)=-1", "C(I+9)=1", "D%(I MOD 7)=T%",
                           "C(I DIV 0)=1", "D%(N+1)=1", "C(I MOD 7)=A", "C(B%*-2)=N", "D%(A% EOR 1)=B%"}) {
    ExpectSameAssignment(line);
  }
}

// "element(x op constant) = operand" does the integer operators of its
// subscript in place: every operator, with left operands at the edges of
// the integers (a negative MOD and DIV, -2^31, products either side of
// 2^31, sums that overflow), zero divisors and reals left to the full
// runner, into both kinds of element, also read in an expression; the
// runners are made for each operator with an integer constant.
TEST_F(CompiledAssignments, EveryOperatorInAnElementsSubscript) {
  Run("W%=&80000000:G=-9:H=65536:V=46341:F=5.5");
  const char* const lefts[] = {"I", "A%", "B%", "N", "T%", "Z", "G", "W%", "H", "V", "F", "3"};
  const char* const operators[] = {"+", "-", "*", "/", "^", " MOD ", " DIV ", " AND ", " OR ", " EOR ",
                                   "<", "<=", "=", "<>", ">", ">="};
  const char* const constants[] = {"0", "1", "2", "7", "12", "46341", "65536", "2147483647", "2.5"};
  for (const char* left : lefts) {
    for (const char* op : operators) {
      for (const char* constant : constants) {
        const std::string subscript = std::string(left) + op + constant;
        ExpectSameAssignment("C(" + subscript + ")=I");
        ExpectSameAssignment("D%(" + subscript + ")=" + (constant[0] == '1' ? "T%" : "7"));
        ExpectSameEveryWay("D%(" + subscript + ")");
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Relations that read two characters, spaces everywhere, and operators the
// evaluator refuses.
TEST_F(CompiledExpressions, EdgesOfTheGrammar) {
  Run("A=2:B=3:S$=\"hello\":E$=\"\"");
  for (const char* text : {"LEN(S$)>4", "LEN S$+1", "LEN( S$ )*2", "LEN(E$)", "LEN(U$)", "A+LEN(S$)", "A<B", "A< =B", "A=<B", "A><B", "A<<B", "A==B", "1<2<3", "  A  +  B  ", "-A^2",
                           "2^-1", "--A", "+-+A", "A DIV 0", "A/0", "LN 0", "SQR -1", "EXP 100", "(((A)))",
                           "A+B*A-B/A^B", "1E39", "A+", "A*", "&", "&G", "1..2", "A AND"}) {
    ExpectSameEveryWay(text);
  }
}

// An entry is checked a word at a time, the last word under a mask: for
// texts that end on either side of a word's edge, a byte poked anywhere in
// what the compiler read (the stop byte included) must make the compiled
// run give what the evaluator gives on the new text, and a byte poked just
// past it must change nothing.
TEST_F(CompiledExpressions, EveryKeptByteIsChecked) {
  Run("A=2:B=3:AB=5:I=7");
  const char* const texts[] = {"I+1", "A+B+123", "A+B+1234", "A+B+12345", "A*B-1234567+AB",
                               "A*B-12345678+AB", "I<123456789+AB*B", "I<1234567+AB*B-12345"};
  const uint8_t replacements[] = {'9', '-', 'B', ' ', 0x0D, '.'};
  for (const char* text : texts) {
    Tokenise(text);
    const size_t read = std::strlen(text) + 1;  // the stop byte too
    uint8_t* line = in.ws.At(ws::kLineBuffer);
    for (size_t k = 0; k <= read; ++k) {
      for (const uint8_t r : replacements) {
        Tokenise(text);
        if (line[k] == r) continue;
        EvaluateOnce(true);  // compiles
        line[k] = r;
        in.funnel.Wrote(uint16_t(ws::kLineBuffer + k), 1);
        const Outcome compiled = EvaluateOnce(true);
        const Outcome reference = EvaluateOnce(false);
        ASSERT_EQ(compiled, reference) << "\"" << text << "\" byte " << k << " made " << int(r) << ": "
                                       << Describe(compiled) << " against " << Describe(reference);
      }
    }
  }
}

// The compiled form of "X+Y" keeps reading the variables it names: after a
// CLEAR the names live elsewhere, after a poke of a chain head the first
// record is another one, and an unknown name is the evaluator's to report.
TEST_F(CompiledExpressions, FollowsTheVariablesAsTheyAreNow) {
  Run("X=1:Y=2");
  EXPECT_EQ(Eval("X+Y"), "3");
  EXPECT_EQ(Eval("X+Y"), "3");
  Run("CLEAR:Y=20:X=10");
  EXPECT_EQ(Eval("X+Y"), "30");
  Run("CLEAR:Y=5");
  EXPECT_EQ(Eval("X+Y"), "Error 26: No such variable");
  Run("X=7:XX=100");
  EXPECT_EQ(Eval("X+Y"), "12");
  // The X chain reordered by pokes, XX's record first: X is found after it.
  Run("H=&46C+2*(ASC\"X\"-65):RX=?H+256*?(H+1):RXX=?RX+256*?(RX+1)");
  Run("?H=RXX MOD 256:?(H+1)=RXX DIV 256:?RX=0:?(RX+1)=0:?RXX=RX MOD 256:?(RXX+1)=RX DIV 256");
  EXPECT_EQ(Eval("X+Y"), "12");
  // And unlinked: X is gone.
  Run("?RXX=0:?(RXX+1)=0");
  EXPECT_EQ(Eval("X+Y"), "Error 26: No such variable");
}

}  // namespace
}  // namespace lum::testing
