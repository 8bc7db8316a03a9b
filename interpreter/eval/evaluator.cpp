// The binary levels of the evaluator (1-6) and its entries. An operator
// parks its left operand on the ProgramStack, evaluates the right one (with
// the operators of the levels above it) and combines them: every binary
// operator associates to the left.
#include "interpreter/core/byte_moves.h"
#include "interpreter/eval/evaluator.h"

#include <array>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/operator_levels.h"
#include "interpreter/exec/program_stack.h"

namespace lum {

namespace {

// A pending numeric operand: four value bytes, the exponent, the operator code.
constexpr uint16_t kPendingNumberSize = 8;

// The eight bytes lie wholly below the old stack top (never past 0xFFFF),
// so they are written in one piece.
void PushPendingNumber(Interpreter& in, uint8_t code) {
  uint8_t* at = in.ws.At(ReserveStack(in, kPendingNumberSize));
  StoreNumber5(at, in.number);
  at[5] = code;
}

NumericValue PopPendingNumber(Interpreter& in) {
  const NumericValue v = LoadNumber5(in.ws.At(in.stack_top));
  DropStack(in, kPendingNumberSize);
  return v;
}

void RequireNumber(ValueType t) {
  if (t != ValueType::Number) RaiseErrorNumber(err::kTypeMismatch);
}

ValueType Operand(Interpreter& in, uint8_t level);
ValueType OperandAfterFactor(Interpreter& in, uint8_t level, ValueType t);
ValueType OperandAfterOperators(Interpreter& in, uint8_t level, uint8_t ceiling, ValueType t);

// Applies `code` to the current result and the right operand at `level`.
// The usual right operand is a single factor, with no operator of `level`
// or above after it: that case takes no second trip through Operand.
void CombineNumbers(Interpreter& in, uint8_t code, uint8_t level) {
  PushPendingNumber(in, code);
  ValueType t = EvaluateFactor(in);
  if (kOperatorLevels[SkipSpaces(in)] >= level) t = OperandAfterFactor(in, level, t);
  RequireNumber(t);
  const NumericValue left = PopPendingNumber(in);
  in.number = ApplyOperator(code, left, in.number);
}

// left + right for strings: the left text waits on the stack while the right
// one (a level-5 operand) is evaluated into the accumulator. The push's room
// rule is the only one that can fail here: the checks at the old top and at
// the new one (the factor's own) ask the same or less.
[[gnu::noinline]] void Concatenate(Interpreter& in) {
  const uint8_t left = in.string_length;
  PushString(in, left);
  ValueType t = EvaluateFactor(in);
  if (kOperatorLevels[SkipSpaces(in)] > kAddingLevel) t = OperandAfterFactor(in, kAddingLevel + 1, t);
  if (t != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
  const uint8_t right = in.string_length;
  if (left + right > 255) RaiseErrorNumber(err::kStringTooLong);
  uint8_t* text = StringAccumulator(in);
  // One byte (a CHR$) is the commonest right operand.
  if (right == 1) {
    text[left] = text[0];
  } else {
    std::memmove(text + left, text, right);
  }
  CopyBytesForward(in.ws, ws::kStringAccumulator, uint16_t(in.stack_top + 2), left);
  DropStack(in, uint16_t(left + 2));
  in.string_length = uint8_t(left + right);
}

// Unsigned bytes from the first; a prefix is the smaller.
int CompareStrings(const uint8_t* a, uint8_t la, const uint8_t* b, uint8_t lb) {
  const uint8_t n = la < lb ? la : lb;
  for (uint8_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return la == lb ? 0 : la < lb ? -1 : 1;
}

bool RelationHolds(uint8_t code, int order) {
  switch (code) {
    case relation::kLess: return order < 0;
    case relation::kEqual: return order == 0;
    case relation::kGreater: return order > 0;
    case relation::kLessEqual: return order <= 0;
    case relation::kNotEqual: return order != 0;
    default: return order >= 0;
  }
}

[[gnu::noinline]] void CompareStringOperands(Interpreter& in, uint8_t code) {
  const uint8_t left = in.string_length;
  CheckEvaluatorRoom(in);
  PushString(in, left);
  in.ws.SetByte(uint16_t(in.stack_top + 1), code);
  CheckEvaluatorRoom(in);
  if (Operand(in, kRelationLevel + 1) != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
  const int order = CompareStrings(in.ws.At(uint16_t(in.stack_top + 2)), left, StringAccumulator(in),
                                   in.string_length);
  DropStack(in, uint16_t(left + 2));
  ReturnInteger(in, RelationHolds(code, order) ? -1 : 0);
}

// After the first character of a relation: the second half, if any.
uint8_t ReadRelation(Interpreter& in, uint8_t first) {
  unsigned sum = first;
  const uint8_t second = SkipSpaces(in);
  if (IsRelationChar(second)) {
    if (second == first) RaiseErrorNumber(err::kSyntax);
    ++in.position;
    sum += second;
  }
  return RelationCode(sum);
}

// The rest of an operand whose first factor has been evaluated (of type `t`),
// with every operator of `level` and above: precedence climbing
// over the levels table, each operator associating to the left. After an
// operator of level L only operators of level L or lower may follow, as in a
// descent that returns level by level; a relation allows no second one, so
// 1<2<3 stops before "<3".
ValueType OperandAfterFactor(Interpreter& in, uint8_t level, ValueType t) {
  return OperandAfterOperators(in, level, kFactorLevel - 1, t);
}

// The same after operators that have left `ceiling` as the highest level
// that may still follow.
ValueType OperandAfterOperators(Interpreter& in, uint8_t level, uint8_t ceiling, ValueType t) {
  for (;;) {
    const uint8_t b = SkipSpaces(in);
    const uint8_t op_level = kOperatorLevels[b];
    if (op_level < level || op_level > ceiling) return t;
    ++in.position;
    if (op_level == kRelationLevel) {
      const uint8_t code = ReadRelation(in, b);
      if (t == ValueType::String) {
        CompareStringOperands(in, code);
      } else {
        CombineNumbers(in, code, kRelationLevel + 1);
      }
      t = ValueType::Number;
      ceiling = kRelationLevel - 1;
      continue;
    }
    if (t == ValueType::String) {
      if (b != '+') RaiseErrorNumber(err::kTypeMismatch);
      Concatenate(in);
    } else {
      CombineNumbers(in, OperatorCode(b), uint8_t(op_level + 1));
    }
    ceiling = op_level;
  }
}

ValueType Operand(Interpreter& in, uint8_t level) { return OperandAfterFactor(in, level, EvaluateFactor(in)); }

}  // namespace

ValueType EvaluateByDescent(Interpreter& in) {
  const ValueType t = Operand(in, 1);
  in.result_type = t;
  return t;
}

NumericValue EvaluateNumericByDescent(Interpreter& in) {
  RequireNumber(EvaluateByDescent(in));
  return in.number;
}

// The expression cache compiles numeric expressions only, and a numeric one
// here is an error whichever way it is evaluated, so the cache is not asked
// (exact, since it is invisible; this saves its decision): the descent starts
// here. The commonest string expression, factors joined by "+", is climbed
// as OperandAfterFactor would climb it; whatever else follows goes to the
// climb with the ceiling the "+" left.
void EvaluateString(Interpreter& in) {
  if (vm::EvaluateCompiled(in, entry::kString)) return;
  ValueType t = EvaluateFactor(in);
  uint8_t ceiling = kFactorLevel - 1;
  if (t == ValueType::String) {
    while (SkipSpaces(in) == '+') {
      ++in.position;
      Concatenate(in);
      ceiling = kAddingLevel;
    }
  }
  if (kOperatorLevels[SkipSpaces(in)] != 0) t = OperandAfterOperators(in, 1, ceiling, t);
  in.result_type = t;
  if (t != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
}

NumericValue EvaluateFactorNumeric(Interpreter& in) {
  if (vm::EvaluateCompiled(in, entry::kFactorNumeric)) return in.number;
  RequireNumber(EvaluateFactor(in));
  return in.number;
}

namespace {
// A factor's value of type `t` as an integer: reals truncated, "Too big"
// past 32 bits.
int32_t FactorInteger(Interpreter& in, ValueType t) {
  RequireNumber(t);
  const NumericValue v = in.number;
  const int32_t i = v.is_integer() ? v.integer() : RealToInteger(v);
  in.number = NumericValue::Integer(i);
  return i;
}
}  // namespace

int32_t EvaluateFactorInteger(Interpreter& in) {
  if (vm::EvaluateCompiled(in, entry::kFactorInteger)) return in.number.integer();
  return FactorInteger(in, EvaluateFactor(in));
}

int32_t EvaluateFactorIntegerAtBracket(Interpreter& in) {
  if (in.ws.Byte(in.position) != '(') return EvaluateFactorInteger(in);
  return FactorInteger(in, EvaluateBracketFactor(in));
}

void EvaluateFactorString(Interpreter& in) {
  if (vm::EvaluateCompiled(in, entry::kFactorString)) return;
  if (EvaluateFactor(in) != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
}

void ExpectComma(Interpreter& in) {
  if (SkipSpaces(in) != ',') RaiseErrorNumber(err::kMissingComma);
  ++in.position;
}

void ExpectCloseBracket(Interpreter& in) {
  if (SkipSpaces(in) != ')') RaiseErrorNumber(err::kMissingBracket);
  ++in.position;
}

}  // namespace lum
