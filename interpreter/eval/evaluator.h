#pragma once
// The evaluator's entries: the expression at in.position read for what the
// caller needs, from its compiled form (interpreter/compiler, run by
// interpreter/vm). Every entry leaves in.position on the first non-blank
// byte after what it consumed and the result in the result registers:
// in.result_type, then in.number or the StringAccumulator (ws 0x0200,
// in.string_length bytes, never terminated there).
//
// Pending operands of binary operators go on the ProgramStack, so nesting is
// bounded by its room rule: every factor first checks that the stack top
// lies more than 256 bytes above VARTOP ("No room" otherwise).
#include <cstdint>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/vm/expression_runner.h"

namespace lum {

// The entries, as the compiler numbers them (compiler::ExpressionEntry).
namespace entry {
constexpr uint8_t kExpression = 0, kNumeric = 1, kInteger = 2, kString = 3, kFactor = 4, kFactorNumeric = 5,
                  kFactorInteger = 6, kFactorString = 7;
}

// Whole expressions (statements, and functions whose name ends in "(").
inline ValueType EvaluateExpression(Interpreter& in) {
  vm::Evaluate(in, entry::kExpression);
  return in.result_type;
}
// "Type mismatch" for a string.
inline NumericValue EvaluateNumeric(Interpreter& in) {
  vm::Evaluate(in, entry::kNumeric);
  return in.number;
}
// Reals truncated; "Too big" past 32 bits.
inline int32_t EvaluateInteger(Interpreter& in) {
  vm::Evaluate(in, entry::kInteger);
  return in.number.integer();
}
// "Type mismatch" for a number.
inline void EvaluateString(Interpreter& in) { vm::Evaluate(in, entry::kString); }

// One factor (level 7): the argument of a function written without a bracket,
// the operand of ?, ! and $.
inline ValueType EvaluateFactor(Interpreter& in) {
  vm::Evaluate(in, entry::kFactor);
  return in.result_type;
}
inline NumericValue EvaluateFactorNumeric(Interpreter& in) {
  vm::Evaluate(in, entry::kFactorNumeric);
  return in.number;
}
inline int32_t EvaluateFactorInteger(Interpreter& in) {
  vm::Evaluate(in, entry::kFactorInteger);
  return in.number.integer();
}
inline void EvaluateFactorString(Interpreter& in) { vm::Evaluate(in, entry::kFactorString); }

// Advances over blanks (0x20 only); returns the next byte, not consumed.
inline uint8_t SkipSpaces(Interpreter& in) {
  const uint8_t* base = in.ws.base();
  uint16_t p = in.position;
  if (base[p] != ' ') return base[p];
  // Bounded, so that text of nothing but blanks cannot hold the scan forever.
  for (uint32_t n = 0; base[p] == ' ' && n < 0x10000; ++n) p = uint16_t(p + 1);
  in.position = p;
  return base[p];
}

// Skip blanks, then consume "," (else "Missing ,") or ")" (else "Missing )").
inline void ExpectComma(Interpreter& in) {
  if (SkipSpaces(in) != ',') RaiseErrorNumber(err::kMissingComma);
  ++in.position;
}
inline void ExpectCloseBracket(Interpreter& in) {
  if (SkipSpaces(in) != ')') RaiseErrorNumber(err::kMissingBracket);
  ++in.position;
}

// Result helpers for function handlers.
inline void ReturnNumber(Interpreter& in, NumericValue v) {
  in.result_type = ValueType::Number;
  in.number = v;
}
inline void ReturnInteger(Interpreter& in, int32_t v) { ReturnNumber(in, NumericValue::Integer(v)); }
// The first in.string_length bytes of the StringAccumulator are the result.
inline void ReturnString(Interpreter& in, uint8_t length) {
  in.result_type = ValueType::String;
  in.string_length = length;
}
inline uint8_t* StringAccumulator(Interpreter& in) { return in.ws.At(ws::kStringAccumulator); }

// The room rule at a factor: the stack top must lie more than 256 bytes
// above VARTOP. Also what string functions call before and after a push.
inline void CheckEvaluatorRoom(Interpreter& in) { CheckStackRoom(in, in.stack_top); }

// Factors nest on the host stack (brackets, signs, function arguments, FN)
// without always taking ProgramStack room, so their depth has a bound of its
// own: far beyond what a program reaches before the room rule stops it, and
// far within the interpreter thread's stack. Past it is "No room" as well.
// An error leaves the count (in.factor_depth) as it stands; the error entry
// and the warm start set it back to 0 with the ProgramStack.
constexpr uint32_t kMaxFactorDepth = 100000;

}  // namespace lum
