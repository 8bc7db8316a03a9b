// The binary levels of the evaluator (1-6) and its entries. Each level takes
// its left operand from the next level up and, while one of its operators
// follows, parks the left operand on the ProgramStack, evaluates the right
// one and combines them: every binary operator associates to the left.
#include "interpreter/eval/evaluator.h"

#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/exec/program_stack.h"

namespace lum {

namespace {

// A pending numeric operand: four value bytes, the exponent, the operator code.
constexpr uint16_t kPendingNumberSize = 8;

void PushPendingNumber(Interpreter& in, uint8_t code) {
  const uint16_t at = ReserveStack(in, kPendingNumberSize);
  in.ws.SetDword(at, in.number.mantissa);
  in.ws.SetByte(uint16_t(at + 4), in.number.exponent);
  in.ws.SetByte(uint16_t(at + 5), code);
}

NumericValue PopPendingNumber(Interpreter& in) {
  const uint16_t at = in.stack_top;
  const NumericValue v{in.ws.Dword(at), in.ws.Byte(uint16_t(at + 4))};
  DropStack(in, kPendingNumberSize);
  return v;
}

void RequireNumber(ValueType t) {
  if (t != ValueType::Number) RaiseErrorNumber(err::kTypeMismatch);
}

// Applies `code` to the current result and the right operand from `next`.
using Level = ValueType (*)(Interpreter&);
void CombineNumbers(Interpreter& in, uint8_t code, Level next) {
  PushPendingNumber(in, code);
  RequireNumber(next(in));
  const NumericValue left = PopPendingNumber(in);
  in.number = ApplyOperator(code, left, in.number);
}

ValueType Power(Interpreter& in) {  // level 6
  ValueType t = EvaluateFactor(in);
  while (SkipSpaces(in) == '^') {
    RequireNumber(t);
    ++in.position;
    CombineNumbers(in, op::kPower, EvaluateFactor);
  }
  return t;
}

constexpr bool IsMultiplying(uint8_t b) {
  return b == '*' || b == '/' || b == token::kMod || b == token::kDiv;
}

ValueType Multiplying(Interpreter& in) {  // level 5
  ValueType t = Power(in);
  for (uint8_t b; IsMultiplying(b = SkipSpaces(in));) {
    RequireNumber(t);
    ++in.position;
    CombineNumbers(in, b & 15, Power);
  }
  return t;
}

// left + right for strings: the left text waits on the stack while the right
// one is evaluated into the accumulator.
void Concatenate(Interpreter& in) {
  const uint8_t left = in.string_length;
  CheckEvaluatorRoom(in);
  PushString(in, left);
  CheckEvaluatorRoom(in);
  if (Multiplying(in) != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
  const uint8_t right = in.string_length;
  if (left + right > 255) RaiseErrorNumber(err::kStringTooLong);
  uint8_t* text = StringAccumulator(in);
  for (int i = right - 1; i >= 0; --i) text[left + i] = text[i];
  const uint16_t stored = uint16_t(in.stack_top + 2);
  for (uint16_t i = 0; i < left; ++i) text[i] = in.ws.Byte(uint16_t(stored + i));
  DropStack(in, uint16_t(left + 2));
  in.string_length = uint8_t(left + right);
}

ValueType Adding(Interpreter& in) {  // level 4
  ValueType t = Multiplying(in);
  for (uint8_t b; (b = SkipSpaces(in)) == '+' || b == '-';) {
    ++in.position;
    if (t == ValueType::String) {
      if (b == '-') RaiseErrorNumber(err::kTypeMismatch);
      Concatenate(in);
    } else {
      CombineNumbers(in, b & 15, Multiplying);
    }
  }
  return t;
}

constexpr bool IsRelationChar(uint8_t b) { return b == '<' || b == '=' || b == '>'; }

// The operator is known by the sum of its characters, so "=<" is "<=".
uint8_t RelationCode(unsigned sum) {
  switch (sum) {
    case '<': return relation::kLess;
    case '=': return relation::kEqual;
    case '>': return relation::kGreater;
    case '<' + '=': return relation::kLessEqual;
    case '<' + '>': return relation::kNotEqual;
    default: return relation::kGreaterEqual;  // '=' + '>'
  }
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

void CompareStringOperands(Interpreter& in, uint8_t code) {
  const uint8_t left = in.string_length;
  CheckEvaluatorRoom(in);
  PushString(in, left);
  in.ws.SetByte(uint16_t(in.stack_top + 1), code);
  CheckEvaluatorRoom(in);
  if (Adding(in) != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
  const int order = CompareStrings(in.ws.At(uint16_t(in.stack_top + 2)), left, StringAccumulator(in),
                                   in.string_length);
  DropStack(in, uint16_t(left + 2));
  ReturnInteger(in, RelationHolds(code, order) ? -1 : 0);
}

ValueType Relation(Interpreter& in) {  // level 3
  const ValueType t = Adding(in);
  const uint8_t first = SkipSpaces(in);
  if (!IsRelationChar(first)) return t;
  ++in.position;
  unsigned sum = first;
  const uint8_t second = SkipSpaces(in);
  if (IsRelationChar(second)) {
    if (second == first) RaiseErrorNumber(err::kSyntax);
    ++in.position;
    sum += second;
  }
  const uint8_t code = RelationCode(sum);
  if (t == ValueType::String) {
    CompareStringOperands(in, code);
  } else {
    CombineNumbers(in, code, Adding);
  }
  return ValueType::Number;
}

ValueType Conjunction(Interpreter& in) {  // level 2
  ValueType t = Relation(in);
  while (SkipSpaces(in) == token::kAnd) {
    RequireNumber(t);
    ++in.position;
    CombineNumbers(in, op::kAnd, Relation);
  }
  return t;
}

}  // namespace

ValueType EvaluateExpression(Interpreter& in) {  // level 1
  ValueType t = Conjunction(in);
  for (uint8_t b; (b = SkipSpaces(in)) == token::kOr || b == token::kEor;) {
    RequireNumber(t);
    ++in.position;
    CombineNumbers(in, b & 15, Conjunction);
  }
  in.result_type = t;
  return t;
}

NumericValue EvaluateNumeric(Interpreter& in) {
  RequireNumber(EvaluateExpression(in));
  return in.number;
}

int32_t EvaluateInteger(Interpreter& in) {
  const NumericValue v = EvaluateNumeric(in);
  const int32_t i = v.is_integer() ? v.integer() : RealToInteger(v);
  in.number = NumericValue::Integer(i);
  return i;
}

void EvaluateString(Interpreter& in) {
  if (EvaluateExpression(in) != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
}

NumericValue EvaluateFactorNumeric(Interpreter& in) {
  RequireNumber(EvaluateFactor(in));
  return in.number;
}

int32_t EvaluateFactorInteger(Interpreter& in) {
  const NumericValue v = EvaluateFactorNumeric(in);
  const int32_t i = v.is_integer() ? v.integer() : RealToInteger(v);
  in.number = NumericValue::Integer(i);
  return i;
}

void EvaluateFactorString(Interpreter& in) {
  if (EvaluateFactor(in) != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
}

uint8_t SkipSpaces(Interpreter& in) {
  const uint8_t* base = in.ws.base();
  uint16_t p = in.position;
  // Bounded, so that text of nothing but blanks cannot hold the scan forever.
  for (uint32_t n = 0; base[p] == ' ' && n < 0x10000; ++n) p = uint16_t(p + 1);
  in.position = p;
  return base[p];
}

void ExpectComma(Interpreter& in) {
  if (SkipSpaces(in) != ',') RaiseErrorNumber(err::kMissingComma);
  ++in.position;
}

void ExpectCloseBracket(Interpreter& in) {
  if (SkipSpaces(in) != ')') RaiseErrorNumber(err::kMissingBracket);
  ++in.position;
}

void CheckEvaluatorRoom(Interpreter& in) { CheckStackRoom(in, in.stack_top); }

}  // namespace lum
