#pragma once
// A numeric expression taken apart once into a short list of operations in
// evaluation order, for a text position that a loop evaluates again and
// again. The list does exactly what the evaluator does on the same text:
// the same variables read at the moment the evaluator reaches them, the
// same routines applied in the same order (so the same first error), and
// the same pending operands parked in the same ProgramStack bytes. It is
// only made for expressions with no side effects: numbers, variables,
// arrays, brackets, signs, the pure numeric functions, LEN of a string
// variable and every numeric operator. Anything else (other string work,
// indirection, FN, functions that read the machine) is left to the
// evaluator.
#include <cstdint>

#include "interpreter/eval/compiled_functions.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/eval/real_routines.h"  // real::Unpacked, real::Close

namespace lum {

struct Interpreter;

enum class CompiledOp : uint8_t {
  Constant,      // push value
  Resident,      // push the resident integer at `address`
  Scalar,        // look up the name at `address`, push its value
  ArrayStart,    // look up the array named at `address`, push its header and index 0
  Subscript,     // fold subscript `code` (the value on top) into the index
  ArrayElement,  // replace header and index by the element's value
  ArrayPlace,    // replace header and index by the element's address: an assignment's target
  Park,          // write the top value and operator `code` where the evaluator parks it
  Binary,        // combine the two top values by operator `code`
  Negate,        // unary minus on the top value
  Function,      // the pure function `kernel` of the top value
  StringLength,  // LEN of the string variable named at `address` (its text loaded as LEN loads it)
  // Park, a one-step right operand and Binary in one: the commonest shape,
  // "left op constant", "left op variable" or "left op LEN(A$)".
  CombineConstant,
  CombineResident,
  CombineScalar,
  CombineStringLength,
  // Park, a variable, a pure function of it and Binary in one ("left op
  // LN(X)"): the Scalar step's fields and `kernel`. Run by the step loop
  // only (it is none of the Combine steps of the shapes).
  CombineFunctionOfScalar,
};

// Steps that push one value of their own, and the fused forms that combine
// one with the value below.
constexpr bool IsOperandStep(CompiledOp op) {
  return op == CompiledOp::Constant || op == CompiledOp::Resident || op == CompiledOp::Scalar ||
         op == CompiledOp::StringLength;
}
constexpr bool IsCombineStep(CompiledOp op) {
  return op == CompiledOp::CombineConstant || op == CompiledOp::CombineResident || op == CompiledOp::CombineScalar ||
         op == CompiledOp::CombineStringLength;
}

// Expressions of one operand, or of two joined by one operator, are run
// without the step loop.
enum class CompiledShape : uint8_t { General, Single, Pair };

struct CompiledStep {
  CompiledOp op;
  uint8_t code;       // operator or subscript number
  uint8_t type;       // Scalar/ArrayStart/ArrayElement: the TypeCode expected
  uint8_t dimensions; // ArrayStart/ArrayElement/ArrayPlace: the dimensions expected
  uint16_t address;   // Resident: the place; Scalar/ArrayStart/StringLength: the name's text position
  uint16_t end;       // Scalar/ArrayStart/StringLength: the text position after the name (an array's "(")
  uint16_t head;      // Scalar/ArrayStart/StringLength: the name's ChainHead
  // Scalar/ArrayStart/StringLength: the length of the name's tail (the
  // bytes after its first character, an array's "(" included) plus one,
  // when it is at most two bytes; else 0.
  uint8_t short_tail;
  // Constant: IntegerToReal(value) taken apart, the form the real
  // operators work on (real::Close of it is the packed real form).
  real::Unpacked real_parts = {};
  NumericValue value = {};  // Constant
  FactorKernel kernel = nullptr;  // Function, CombineFunctionOfScalar
  // The real form of a Constant step's value, which a real operator takes.
  NumericValue RealValue() const { return value.exponent != 0 ? value : real::Close(real_parts); }
};
static_assert(sizeof(CompiledStep) <= 40, "every compiled expression holds forty steps");

struct CompiledExpression;
// Carries out a compiled expression: true with the result in in.number and
// in.position past it, as EvaluateExpression leaves them. False, with
// in.position and the stack top unchanged, when the evaluator must do it
// instead: a name no longer found as it was, a room or nesting limit that
// would be reached on the way.
using CompiledRunner = bool (*)(Interpreter& in, const CompiledExpression& e);
// Carries out a compiled assignment of `e` to `target`: false, with nothing
// changed, when Assign must (the target or a name no longer found as it
// was, a limit).
using CompiledAssigner = bool (*)(Interpreter& in, const CompiledStep& target, const CompiledExpression& e);

struct CompiledExpression {
  static constexpr uint16_t kLongestText = 80;  // bytes from the start to the stop byte
  static constexpr uint8_t kMostSteps = 40;

  uint16_t start = 0;
  uint16_t end = 0;            // in.position after the expression
  uint8_t text_length = 0;     // bytes read from the start, the stop byte included
  uint8_t step_count = 0;
  CompiledShape shape = CompiledShape::General;
  CompiledRunner run = nullptr;  // made for the shape and its steps
  CompiledAssigner assign = nullptr;  // the same, storing into an assignment's target
  uint8_t most_pending = 0;    // pending operands at the deepest point
  uint8_t most_nesting = 0;    // factors inside one another at the deepest point
  // What the deepest point needs, made from the two above: the stack room
  // (the parked operands and the margin above VARTOP) and the deepest
  // factor depth the run may start at.
  uint16_t room = 0;
  uint32_t deepest_start = 0;
  CompiledStep steps[kMostSteps];
};

// Compiles the numeric expression at `start` as the evaluator would read it
// now; false when it lies outside what can be compiled (nothing is changed).
bool CompileExpression(Interpreter& in, uint16_t start, CompiledExpression& out);

// "name = expression" at `start`, as Assign would read it now, for a numeric
// variable or array element that exists: `target` is its Resident, Scalar
// or ArrayPlace step, `value` the expression, after the element's steps
// for an element (its text, kept for the cache, starts at the name).
bool CompileAssignment(Interpreter& in, uint16_t start, CompiledStep& target, CompiledExpression& value);

// Makes e.run and e.assign for the shape and steps of `e`, and what they
// check first (e.room, e.deepest_start). `target`: the assignment's, or
// null for an expression; for an element, its steps begin e's.
void MakeRunners(CompiledExpression& e, const CompiledStep* target);

inline bool RunCompiledExpression(Interpreter& in, const CompiledExpression& e) { return e.run(in, e); }
inline bool RunCompiledAssignment(Interpreter& in, const CompiledStep& target, const CompiledExpression& value) {
  return value.assign(in, target, value);
}

}  // namespace lum
