#pragma once
// The expression evaluator: recursive descent over seven precedence levels
// on tokenised text. Every entry reads from in.position, leaves it on the
// first non-blank byte after what it consumed, and puts the result in the
// result registers: in.result_type, then in.number or the StringAccumulator
// (ws 0x0200, in.string_length bytes, never terminated there).
//
// Pending operands of binary operators go on the ProgramStack, so nesting is
// bounded by its room rule: every factor first checks that the stack top
// lies more than 256 bytes above VARTOP ("No room" otherwise).
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/operator_levels.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/vm/expression_runner.h"

namespace lum {

// The descent itself, for an expression with no compiled form.
ValueType EvaluateByDescent(Interpreter& in);
NumericValue EvaluateNumericByDescent(Interpreter& in);  // "Type mismatch" for a string

// Whole expressions (statements, and functions whose name ends in "(").
// A numeric expression compiled once (see expression_cache.h) is run from
// its compiled form, checked in line at every call.
// The evaluator's entries, as compiler::ExpressionEntry numbers them.
namespace entry {
constexpr uint8_t kExpression = 0, kNumeric = 1, kInteger = 2, kString = 3, kFactor = 4, kFactorNumeric = 5,
                  kFactorInteger = 6, kFactorString = 7;
}

inline ValueType EvaluateExpression(Interpreter& in) {
  if (vm::EvaluateCompiled(in, entry::kExpression)) return in.result_type;
  if (in.expressions.Evaluate(in, in.position, in.ws.At(in.position))) {
    in.result_type = ValueType::Number;
    return ValueType::Number;
  }
  return EvaluateByDescent(in);
}
// "Type mismatch" for a string.
inline NumericValue EvaluateNumeric(Interpreter& in) {
  if (vm::EvaluateCompiled(in, entry::kNumeric)) return in.number;
  if (in.expressions.Evaluate(in, in.position, in.ws.At(in.position))) {
    in.result_type = ValueType::Number;
    return in.number;
  }
  return EvaluateNumericByDescent(in);
}
// Reals truncated; "Too big" past 32 bits.
inline int32_t EvaluateInteger(Interpreter& in) {
  if (vm::EvaluateCompiled(in, entry::kInteger)) return in.number.integer();
  EvaluateNumeric(in);  // the value is in.number either way
  if (in.number.is_integer()) return in.number.integer();
  const int32_t i = RealToInteger(in.number);
  in.number = NumericValue::Integer(i);
  return i;
}
void EvaluateString(Interpreter& in);  // "Type mismatch" for a number

// One factor (level 7): the argument of a function written without a bracket,
// the operand of ?, ! and $.
ValueType EvaluateFactor(Interpreter& in);
NumericValue EvaluateFactorNumeric(Interpreter& in);
int32_t EvaluateFactorInteger(Interpreter& in);
void EvaluateFactorString(Interpreter& in);
// The factor when in.position is on its "(" (no blank before it): what
// EvaluateFactor does there, without its dispatch.
ValueType EvaluateBracketFactor(Interpreter& in);
// EvaluateFactorInteger, taking that way when the factor is a bracket.
int32_t EvaluateFactorIntegerAtBracket(Interpreter& in);

// Skip blanks, then consume "," (else "Missing ,") or ")" (else "Missing )").
void ExpectComma(Interpreter& in);
void ExpectCloseBracket(Interpreter& in);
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

// Factors nested one inside another past this many are "No room" (see
// EvaluateFactor).
constexpr uint32_t kMaxFactorDepth = 100000;

}  // namespace lum
