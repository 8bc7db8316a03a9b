// The evaluator's grammar read straight from the text: seven precedence
// levels by recursive descent, each binary operator parking its left operand
// on the ProgramStack while the right one is read.
#include "text_evaluator.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "interpreter/core/byte_moves.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/factor_bytes.h"
#include "interpreter/eval/number_reader.h"
#include "interpreter/eval/operator_levels.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"

namespace lum::testing::reference {

namespace {

ValueType Factor(Interpreter& in);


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
  ValueType t = Factor(in);
  if (kOperatorLevels[SkipSpaces(in)] >= level) t = OperandAfterFactor(in, level, t);
  RequireNumber(t);
  const NumericValue left = PopPendingNumber(in);
  in.number = ApplyOperator(code, left, in.number);
}

// left + right for strings: the left text waits on the stack while the right
// one (a level-5 operand) is evaluated into the accumulator. The push's room
// rule is the only one that can fail here: the checks at the old top and at
// the new one (the factor's own) ask the same or less.
void Concatenate(Interpreter& in) {
  const uint8_t left = in.string_length;
  PushString(in, left);
  ValueType t = Factor(in);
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

void CompareStringOperands(Interpreter& in, uint8_t code) {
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

ValueType Operand(Interpreter& in, uint8_t level) { return OperandAfterFactor(in, level, Factor(in)); }


// After "&": upper-case digits only; the last eight count.
ValueType HexConstant(Interpreter& in) {
  uint32_t value = 0;
  int digits = 0;
  for (int d; (d = HexDigit(in.ws.Byte(in.position))) >= 0; ++digits) {
    value = value << 4 | uint32_t(d);
    ++in.position;
  }
  if (digits == 0) RaiseErrorNumber(err::kBadHex);
  ReturnInteger(in, int32_t(value));
  return ValueType::Number;
}

// After the opening quote: "" stands for one quote; a control byte (the line
// end) before the closing quote is error 9.
ValueType StringLiteral(Interpreter& in) {
  uint8_t* text = StringAccumulator(in);
  unsigned length = 0;
  for (;;) {
    const uint8_t b = in.ws.Byte(in.position);
    if (b < 0x20) RaiseErrorNumber(err::kMissingQuote);
    ++in.position;
    if (b == '"') {
      if (in.ws.Byte(in.position) != '"') break;
      ++in.position;
    }
    if (length == 255) RaiseErrorNumber(err::kStringTooLong);
    text[length++] = b;
  }
  ReturnString(in, uint8_t(length));
  return ValueType::String;
}

// Up to nine digits standing alone are an integer for certain: the common
// literal is read without the general reader.
bool ShortIntegerByBytes(Interpreter& in) {
  const uint8_t* base = in.ws.base();
  uint16_t p = in.position;
  uint32_t value = 0;
  int digits = 0;
  for (; digits < 10 && base[p] >= '0' && base[p] <= '9'; ++digits, p = uint16_t(p + 1)) {
    value = value * 10 + (base[p] - '0');
  }
  const uint8_t next = base[p];
  if (digits == 0 || digits > 9 || next == '.' || next == 'E') return false;
  in.position = p;
  ReturnInteger(in, int32_t(value));
  return true;
}

// One digit is the commonest literal of all; up to eight are read eight
// bytes at a time: the digits are found and their value formed in a few word
// operations, not one loop turn per digit. Longer ones, and text that would
// wrap, go byte by byte.
bool ShortInteger(Interpreter& in) {
  const uint16_t p = in.position;
  if (p > 0xFFF0) return ShortIntegerByBytes(in);
  const uint8_t* base = in.ws.base();
  if (!IsDigit(base[p])) return false;
  if (!IsDigit(base[p + 1])) {
    if (base[p + 1] == '.' || base[p + 1] == 'E') return false;
    in.position = uint16_t(p + 1);
    ReturnInteger(in, base[p] - '0');
    return true;
  }
  uint64_t w;
  std::memcpy(&w, base + p, 8);  // the first character in the low byte
  // A digit byte has the high nibble 3 and a low nibble of at most 9.
  const uint64_t not_digit = ((w & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030) |
                             (((w & 0x0F0F0F0F0F0F0F0F) + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0);
  const int digits = not_digit == 0 ? 8 : std::countr_zero(not_digit) / 8;
  const uint8_t next = base[p + digits];
  if (IsDigit(next)) return ShortIntegerByBytes(in);
  if (next == '.' || next == 'E') return false;
  // The digit values, the most significant one in the top byte's place, then
  // pairs, quads and the whole combined.
  uint64_t v = (w - 0x3030303030303030) << (8 * (8 - digits));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  v = (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
  in.position = uint16_t(p + digits);
  ReturnInteger(in, int32_t(v));
  return true;
}

// Every other literal, by the number reader.
ValueType GeneralDecimalNumber(Interpreter& in) {
  const uint16_t p = in.position;
  const DecimalReadResult r = ReadDecimalNumber(in.ws.At(p), size_t(0x10000) - p);
  if (r.length == 0) RaiseErrorNumber(err::kSyntax);
  in.position = uint16_t(p + r.length);
  ReturnNumber(in, r.value);
  return ValueType::Number;
}

ValueType ExtensionFunction(Interpreter& in) {
  const uint8_t b = in.ws.Byte(in.position);
  if (b < kFirstExtensionFunction || b > kLastExtensionFunction) RaiseErrorNumber(err::kSyntax);
  ++in.position;
  kExtensionFunctionTable[b - kFirstExtensionFunction](in);
  return in.result_type;
}

// After the "(": the expression and its ")".
ValueType BracketedExpression(Interpreter& in) {
  const ValueType t = EvaluateExpression(in);
  // The ")" right after the expression is the usual case; blanks before it
  // (or no bracket at all) go the general way.
  if (in.ws.Byte(in.position) == ')') {
    ++in.position;
  } else {
    ExpectCloseBracket(in);
  }
  return t;
}

ValueType Variable(Interpreter& in) {
  LoadVariable(in, ReadReference(in));
  return in.result_type;
}

constexpr bool IsFunctionToken(uint8_t b) { return b >= kFirstFunctionToken && b <= kLastFunctionToken; }

// Every factor but a name, a short integer and a function; out of line, so
// that those stay a small path.
ValueType OtherFactor(Interpreter& in, uint8_t b) {
  if ((b >= '0' && b <= '9') || b == '.') return GeneralDecimalNumber(in);
  switch (b) {
    case '&':
      ++in.position;
      return HexConstant(in);
    case '-':
      ++in.position;
      in.number = Negate(EvaluateFactorNumeric(in));
      return ValueType::Number;
    case '+':
      ++in.position;
      EvaluateFactorNumeric(in);
      return ValueType::Number;
    case '(':
      ++in.position;
      return BracketedExpression(in);
    case '"':
      ++in.position;
      return StringLiteral(in);
    case token::kExtension:
      ++in.position;
      return ExtensionFunction(in);
    default:
      if (b >= kFirstStatementToken) RaiseErrorNumber(err::kSyntax);
      return Variable(in);
  }
}


// Factors nest on the host stack (brackets, signs, function arguments, FN)
// without always taking ProgramStack room, so their depth has a bound of its
// own: far beyond what a program reaches before the room rule stops it, and
// far within the interpreter thread's stack. Past it is "No room" as well.
// An error leaves the count as it stands; the error entry and the warm start
// set it back to 0 with the ProgramStack.
void EnterFactor(Interpreter& in) {
  CheckEvaluatorRoom(in);
  if (in.factor_depth >= kMaxFactorDepth) RaiseErrorNumber(err::kNoRoom);
  ++in.factor_depth;
}

ValueType Factor(Interpreter& in) {
  EnterFactor(in);
  const uint8_t b = SkipSpaces(in);
  // The commonest factors first: a name, a short integer, a function.
  ValueType t;
  if (StartsChainName(b)) {
    t = Variable(in);
  } else if (IsDigit(b) && ShortInteger(in)) {
    t = ValueType::Number;
  } else if (IsFunctionToken(b)) {
    ++in.position;
    kFunctionTable[b - kFirstFunctionToken](in);
    t = in.result_type;
  } else {
    t = OtherFactor(in, b);
  }
  --in.factor_depth;
  return t;
}



ValueType Descent(Interpreter& in) {
  const ValueType t = Operand(in, 1);
  in.result_type = t;
  return t;
}

// The commonest string expression, factors joined by "+", is climbed as
// OperandAfterFactor would climb it; whatever else follows goes to the climb
// with the ceiling the "+" left.
void StringExpression(Interpreter& in) {
  ValueType t = Factor(in);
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

// Reals truncated, "Too big" past 32 bits.
void MakeInteger(Interpreter& in, ValueType t) {
  RequireNumber(t);
  if (!in.number.is_integer()) in.number = NumericValue::Integer(RealToInteger(in.number));
}

}  // namespace

void Read(Interpreter& in, uint8_t entry) {
  switch (entry) {
    case entry::kExpression: Descent(in); break;
    case entry::kNumeric: RequireNumber(Descent(in)); break;
    case entry::kInteger: MakeInteger(in, Descent(in)); break;
    case entry::kString: StringExpression(in); break;
    case entry::kFactor: in.result_type = Factor(in); break;
    case entry::kFactorNumeric: RequireNumber(Factor(in)); break;
    case entry::kFactorInteger: MakeInteger(in, Factor(in)); break;
    default:
      if (Factor(in) != ValueType::String) RaiseErrorNumber(err::kTypeMismatch);
      break;
  }
}

}  // namespace lum::testing::reference
