#pragma once
// The expression grammar, read once and written down as instructions: seven
// precedence levels over the operator table, the factor by its first byte,
// the built-in functions by their rules (function_rules.h), the references
// to variables, array elements and indirection places. What it writes does
// what the evaluator does on the same text, step for step: the same room
// rule where a factor begins, the same operands parked, the same strings
// pushed, the same first error.
//
// A construct this compiler does not write down yet refuses the whole
// statement, which its handler then carries out.
#include <cstdint>

#include "interpreter/compiler/code_writer.h"
#include "interpreter/compiler/function_rules.h"
#include "interpreter/compiler/value_kind.h"

namespace lum::compiler {

class ExpressionCompiler {
 public:
  // Reading at `position`; `strict_names`: the options byte makes an
  // unknown name an error (else the compiler refuses every name it kept).
  // `calls`: a built-in function read by its handler may be written down
  // (in an expression's own unit, which goes on from the text as it is if
  // the call changes it); else it refuses the statement.
  ExpressionCompiler(CodeWriter& out, uint16_t position, bool strict_names, bool calls = false)
      : out_(out), p_(position), strict_names_(strict_names), calls_(calls) {}

  // The evaluator's entries: the expression's kind (false: refused).
  bool Expression(Kind& kind);
  bool Numeric();  // "Type mismatch" for a string
  bool Integer();  // ... and a real made an integer
  bool String();   // "Type mismatch" for a number
  bool FactorInteger();
  bool Factor(Kind& kind);
  bool FactorNumeric();
  bool FactorString();

  // An assignment's target: the place the store goes to, and its kind;
  // `plain` (when given): a numeric variable or array element found by name
  // (no indirection), whose own place the store goes to.
  bool Target(Kind& kind, bool* plain = nullptr);
  // NEXT's variable: a numeric variable by name, no element, no resident
  // integer, no indirection after it (false: refused, the handler's).
  bool LoopVariable();

  // A PROC or FN call at the name after its keyword, written down with its
  // actuals (call_compiler.cpp); false, nothing written, when the handler
  // is to make it. `string`: an FN whose name asks for a string.
  bool CompiledCall(uint8_t keyword, bool string);

  // The room rule must be applied at the next factor: whatever ran since it
  // was last applied (a statement's own work) may have moved VARTOP or the
  // stack top.
  void RoomUnchecked() { room_checked_ = false; }

  uint16_t position() const { return p_; }
  void set_position(uint16_t p) { p_ = p; }
  // Blanks passed (as SkipSpaces passes them); the byte after them.
  uint8_t SkipSpaces();
  uint8_t At(uint16_t p) { return out_.At(p); }
  // Factors nested one inside another at the deepest point so far.
  unsigned most_nesting() const { return most_nesting_; }
  bool refused() const { return refused_; }
  // The rest of the statement is unreachable: an error instruction ends it.
  bool ended() const { return ended_; }
  // A register for the statement's own use (kNoRegister: none left, refused).
  uint16_t Register() {
    const uint8_t r = NewRegister();
    return refused_ ? vm::kNoRegister : r;
  }

 private:
  void Emit(vm::Op op, uint8_t a = 0, uint16_t b = 0, uint32_t c = 0) { out_.Emit({op, a, b, c}); }
  bool Refuse() {
    refused_ = true;
    return false;
  }
  // An error that the evaluator raises here: nothing after it runs.
  bool Raise(uint8_t error);

  bool Operand(uint8_t level, Kind& kind);
  bool OperandAfterOperators(uint8_t level, uint8_t ceiling, Kind& kind);
  bool CombineNumbers(uint8_t code, uint8_t level);
  bool Concatenate();
  bool CompareStrings(uint8_t code);
  static bool GivesInteger(vm::Instruction last);

  bool OtherFactor(uint8_t b, Kind& kind);
  bool DecimalNumber();
  bool HexConstant();
  bool StringLiteral();
  bool Bracketed(Kind& kind);
  bool Function(uint8_t token, Kind& kind);
  bool Call(uint8_t token, bool extension, const FunctionRule& rule, Kind& kind);
  bool CallResult(bool string, Kind& kind);
  bool PassArguments(CallArguments arguments, uint16_t& end);
  bool PassFnCall();
  // A call's actuals from the "(" at `list` (if there is one), each pushed
  // for slot `site`: how many, and where the call's text returns to.
  bool CallActuals(uint16_t list, uint32_t site, unsigned& actuals, uint16_t& call_return);
  // Whether the actuals from the "(" at `list` hold a call of their own (an
  // FN, or a built-in function its handler reads).
  bool ActualsHoldCalls(uint16_t list);
  bool ExtensionFunction(Kind& kind);
  bool Variable(Kind& kind);

  // References: a name's place, an element's, an indirection's.
  struct Name {
    uint16_t start, end;
    uint8_t type;
    bool array, resident;
    bool missing;  // read as it comes: no record has it
  };
  bool ReadName(Name& name);
  // What an element reference gives: its value (its array held in
  // `array_register`, for an indirection after it), or an assignment's
  // target (its array must exist).
  enum class Reading : uint8_t { kValue, kTarget };
  bool Element(const Name& name, Reading reading, uint8_t* array_register = nullptr);
  bool Indirection(uint8_t op);
  bool Suffix(uint8_t type);

  // "," or ")" where a function's arguments need one: the error when it is missing.
  bool Expect(uint8_t byte, uint8_t error);
  uint8_t NewRegister();
  // The last register taken, given back once its value is used.
  void ReleaseRegister(uint8_t r);

  CodeWriter& out_;
  uint16_t p_;
  const bool strict_names_;
  const bool calls_;
  bool refused_ = false, ended_ = false;
  bool room_checked_ = false;
  unsigned nesting_ = 0, most_nesting_ = 0;
  uint8_t registers_ = 0;
  // Calls written so far (a call's own actuals may hold none: see CompiledCall).
  unsigned calls_written_ = 0;
};

}  // namespace lum::compiler
