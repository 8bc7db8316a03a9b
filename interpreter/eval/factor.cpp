// Level 7 of the evaluator: one operand. The first byte decides: a hex
// constant, a sign, a bracket, a string literal, a function token, a decimal
// number, or else a variable (with the indirection forms).
#include <bit>
#include <cstddef>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/generation_check.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/factor_bytes.h"
#include "interpreter/eval/number_reader.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

// After "&": upper-case digits only; the last eight count.
[[gnu::noinline]] ValueType HexConstant(Interpreter& in) {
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
[[gnu::noinline]] ValueType StringLiteral(Interpreter& in) {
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

// Every other literal: the cache of literals, else the reader. Kept out of
// line, as are the rarer factors below, so that the evaluator's hot path
// stays small.
[[gnu::noinline]] ValueType GeneralDecimalNumber(Interpreter& in) {
  const uint16_t p = in.position;
  const uint8_t* text = in.ws.At(p);
  if (generation_check::On()) {
    const LiteralCache::Kept kept = in.literals.KeptAt(p);
    if (kept.found) generation_check::KeptText(in, p, kept.generation, kept.text, kept.length);
  }
  const LiteralCache::Hit hit = in.literals.Find(p, text);
  if (hit.found) {
    in.position = uint16_t(p + hit.length);
    ReturnNumber(in, hit.value);
    return ValueType::Number;
  }
  const DecimalReadResult r = ReadDecimalNumber(text, size_t(0x10000) - p);
  if (r.length == 0) RaiseErrorNumber(err::kSyntax);
  in.literals.Store(p, text, uint32_t(r.length), r.value, in.funnel.TextGenerationAt(p, uint16_t(r.length + 1)));
  in.position = uint16_t(p + r.length);
  ReturnNumber(in, r.value);
  return ValueType::Number;
}

[[gnu::noinline]] ValueType ExtensionFunction(Interpreter& in) {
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
  LoadReference(in);
  return in.result_type;
}

constexpr bool IsFunctionToken(uint8_t b) { return b >= kFirstFunctionToken && b <= kLastFunctionToken; }

// Every factor but a name, a short integer and a function; out of line, so
// that those stay a small path.
[[gnu::noinline]] ValueType OtherFactor(Interpreter& in, uint8_t b) {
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

}  // namespace

// Factors nest on the host stack (brackets, signs, function arguments, FN)
// without always taking ProgramStack room, so their depth has a bound of its
// own: far beyond what a program reaches before the room rule stops it, and
// far within the interpreter thread's stack. Past it is "No room" as well.
// An error leaves the count as it stands; the error entry and the warm start
// set it back to 0 with the ProgramStack.
namespace {
void EnterFactor(Interpreter& in) {
  CheckEvaluatorRoom(in);
  if (in.factor_depth >= kMaxFactorDepth) RaiseErrorNumber(err::kNoRoom);
  ++in.factor_depth;
}
}  // namespace

ValueType EvaluateFactor(Interpreter& in) {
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

ValueType EvaluateBracketFactor(Interpreter& in) {
  EnterFactor(in);
  ++in.position;
  const ValueType t = BracketedExpression(in);
  --in.factor_depth;
  return t;
}

}  // namespace lum
