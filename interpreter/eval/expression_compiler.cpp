// The expression compiler: a second reader of the evaluator's grammar that
// writes down what the evaluator would do instead of doing it. It follows
// evaluator.cpp and factor.cpp choice by choice (the same operator levels,
// the same literal rules, the same name lookups) and gives up on anything
// it does not know, so what it accepts it reads exactly as they do.
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/compiled_expression.h"
#include "interpreter/eval/compiled_functions.h"
#include "interpreter/eval/factor_bytes.h"
#include "interpreter/eval/number_reader.h"
#include "interpreter/eval/operator_levels.h"
#include "interpreter/eval/arithmetic.h"  // OpenAsReal, IntegerToReal
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

CompiledShape ShapeOf(const CompiledExpression& e) {
  if (e.step_count == 1 && IsOperandStep(e.steps[0].op)) return CompiledShape::Single;
  if (e.step_count == 2 && IsOperandStep(e.steps[0].op) && IsCombineStep(e.steps[1].op)) return CompiledShape::Pair;
  return CompiledShape::General;
}

// Every byte is read through At(), which notes how far the reading went (the
// cache keeps that much text to check) and refuses text past the limit.
class ExpressionCompiler {
 public:
  ExpressionCompiler(Interpreter& in, uint16_t start, CompiledExpression& out)
      : in_(in), base_(in.ws.base()), start_(start), p_(start), out_(out) {}

  bool Compile() {
    if (uint32_t(start_) + CompiledExpression::kLongestText >= 0xFFF0) return false;
    out_.step_count = 0;
    return Expression() && Finish();
  }

  // "name = expression" as Assign reads it, for a numeric variable or
  // array element that exists (TargetReference would make a missing
  // variable) with no indirection after it. An element's steps come first:
  // they leave its address below the value.
  bool CompileAssignment(CompiledStep& target) {
    if (uint32_t(start_) + CompiledExpression::kLongestText >= 0xFFF0) return false;
    out_.step_count = 0;
    const uint8_t b = At(p_);
    if (!(StartsChainName(b) || b == '@') || !Name() || failed_) return false;
    CompiledStep& last = out_.steps[out_.step_count - 1];
    if (last.op == CompiledOp::ArrayElement) {
      last.op = CompiledOp::ArrayPlace;
      target = last;
    } else if (out_.step_count == 1 && (last.op == CompiledOp::Resident || last.op == CompiledOp::Scalar)) {
      target = last;
      out_.step_count = 0;
    } else {
      return false;
    }
    if (SkipSpaces() != '=') return false;
    ++p_;
    target_ = &target;
    return Expression() && Finish();
  }

 private:
  bool Finish() {
    if (failed_) return false;
    out_.start = start_;
    out_.end = uint16_t(p_);
    out_.text_length = uint8_t(furthest_ - start_ + 1);
    out_.most_pending = uint8_t(most_pending_);
    out_.most_nesting = uint8_t(most_nesting_);
    out_.shape = ShapeOf(out_);
    MakeRunners(out_, target_);
    return true;
  }

  uint8_t At(uint32_t q) {
    if (q >= uint32_t(start_) + CompiledExpression::kLongestText) {
      failed_ = true;
      return 0x0D;
    }
    if (q > furthest_) furthest_ = q;
    return base_[q];
  }

  uint8_t SkipSpaces() {
    while (At(p_) == ' ' && !failed_) ++p_;
    return At(p_);
  }

  bool Emit(CompiledStep step) {
    if (out_.step_count == CompiledExpression::kMostSteps) return false;
    out_.steps[out_.step_count++] = step;
    return true;
  }
  bool Emit(CompiledOp op, uint8_t code) { return Emit(CompiledStep{op, code, 0, 0, 0, 0, 0, 0, {}}); }

  // A step that names a variable, `end` past its name (an array's "(").
  bool EmitNamed(CompiledOp op, uint8_t type, uint8_t dimensions, uint16_t name, uint16_t end, uint16_t head) {
    const unsigned tail = end - name - (op == CompiledOp::ArrayStart ? 0u : 1u);
    const uint8_t short_tail = tail <= 2 ? uint8_t(tail + 1) : 0;
    return Emit(CompiledStep{op, 0, type, dimensions, name, end, head, short_tail, {}});
  }

  // Operand(1) of the evaluator.
  bool Expression() { return Factor() && OperandAfterFactor(1); }

  bool OperandAfterFactor(uint8_t level) {
    uint8_t ceiling = kFactorLevel - 1;
    for (;;) {
      const uint8_t b = SkipSpaces();
      const uint8_t op_level = kOperatorLevels[b];
      if (op_level < level || op_level > ceiling || failed_) return !failed_;
      ++p_;
      if (op_level == kRelationLevel) {
        unsigned sum = b;
        const uint8_t second = SkipSpaces();
        if (IsRelationChar(second)) {
          if (second == b) return false;  // a Syntax error: the evaluator's to raise
          ++p_;
          sum += second;
        }
        if (!Combine(RelationCode(sum), kRelationLevel + 1)) return false;
        ceiling = kRelationLevel - 1;
        continue;
      }
      if (!Combine(OperatorCode(b), uint8_t(op_level + 1))) return false;
      ceiling = op_level;
    }
  }

  // CombineNumbers: the left operand parked, the right one read, the two combined.
  bool Combine(uint8_t code, uint8_t level) {
    if (!Emit(CompiledOp::Park, code)) return false;
    if (++pending_ > most_pending_) most_pending_ = pending_;
    if (!Factor()) return false;
    if (kOperatorLevels[SkipSpaces()] >= level && !OperandAfterFactor(level)) return false;
    --pending_;
    return Emit(CompiledOp::Binary, code) && Fuse();
  }

  // Park, X, Binary with X one step that pushes one value becomes one step;
  // so does Park, a variable, a function of it, Binary.
  bool Fuse() {
    uint8_t& n = out_.step_count;
    if (n >= 4 && FuseFunctionOfScalar(&out_.steps[n - 4])) {
      n = uint8_t(n - 3);
      return true;
    }
    if (n < 3) return true;
    CompiledStep* s = &out_.steps[n - 3];
    if (s[0].op != CompiledOp::Park) return true;
    CompiledOp fused;
    switch (s[1].op) {
      case CompiledOp::Constant: fused = CompiledOp::CombineConstant; break;
      case CompiledOp::Resident: fused = CompiledOp::CombineResident; break;
      case CompiledOp::Scalar: fused = CompiledOp::CombineScalar; break;
      case CompiledOp::StringLength: fused = CompiledOp::CombineStringLength; break;
      default: return true;
    }
    CompiledStep combined = s[1];
    combined.op = fused;
    combined.code = s[2].code;
    s[0] = combined;
    n = uint8_t(n - 2);
    return true;
  }

  bool FuseFunctionOfScalar(CompiledStep* s) {
    if (s[0].op != CompiledOp::Park || s[1].op != CompiledOp::Scalar || s[2].op != CompiledOp::Function) return false;
    CompiledStep combined = s[1];
    combined.op = CompiledOp::CombineFunctionOfScalar;
    combined.code = s[3].code;
    combined.kernel = s[2].kernel;
    s[0] = combined;
    return true;
  }

  bool Factor() {
    if (++nesting_ > most_nesting_) most_nesting_ = nesting_;
    const uint8_t b = SkipSpaces();
    bool ok;
    if (StartsChainName(b) || b == '@') {
      ok = Name();
    } else if (IsDigit(b) && ShortInteger()) {
      ok = true;
    } else {
      ok = OtherFactor(b);
    }
    --nesting_;
    return ok && !failed_;
  }

  // Up to nine digits with no "." or "E" after them are an integer.
  bool ShortInteger() {
    uint32_t q = p_;
    uint32_t value = 0;
    int digits = 0;
    for (; digits < 10 && IsDigit(At(q)); ++digits, ++q) value = value * 10 + uint32_t(base_[q] - '0');
    const uint8_t next = At(q);
    if (digits == 0 || digits > 9 || next == '.' || next == 'E') return false;
    p_ = q;
    return EmitConstant(NumericValue::Integer(int32_t(value)));
  }

  bool EmitConstant(NumericValue v) {
    return Emit(CompiledStep{CompiledOp::Constant, 0, 0, 0, 0, 0, 0, 0, OpenAsReal(v), v});
  }

  bool DecimalNumber() {
    const DecimalReadResult r = ReadDecimalNumber(base_ + p_, size_t(0x10000) - p_);
    if (r.length == 0) return false;
    At(uint32_t(p_ + r.length));  // the byte that stopped the reader
    p_ += uint32_t(r.length);
    return EmitConstant(r.value);
  }

  bool HexConstant() {
    uint32_t value = 0;
    int digits = 0;
    for (int d; (d = HexDigit(At(p_))) >= 0 && !failed_; ++digits, ++p_) value = value << 4 | uint32_t(d);
    if (digits == 0) return false;
    return EmitConstant(NumericValue::Integer(int32_t(value)));
  }

  bool OtherFactor(uint8_t b) {
    if (b >= kFirstFunctionToken && b <= kLastFunctionToken) {
      ++p_;
      return FunctionCall(b);
    }
    if (IsDigit(b) || b == '.') return DecimalNumber();
    switch (b) {
      case '&':
        ++p_;
        return HexConstant();
      case '-':
        ++p_;
        return Factor() && Emit(CompiledOp::Negate, 0);
      case '+':
        ++p_;
        return Factor();
      case '(':
        ++p_;
        if (!Expression() || SkipSpaces() != ')') return false;
        ++p_;
        return true;
      default:
        return false;
    }
  }

  bool FunctionCall(uint8_t token) {
    const CompiledFunction f = CompiledFunctionOf(token);
    switch (f.kind) {
      case CompiledFunction::Kind::Constant:
        return EmitConstant(f.value);
      case CompiledFunction::Kind::LengthOfString:
        return LengthOfStringVariable();
      case CompiledFunction::Kind::OfFactor:
        return Factor() && Emit(CompiledStep{CompiledOp::Function, 0, 0, 0, 0, 0, 0, 0, {}, {}, f.kernel});
      default:
        return false;
    }
  }

  // LEN's factor when it is one string variable, bare or in brackets: the
  // factor, and inside a bracket the expression's factor, nest one deeper
  // each, as in the evaluator.
  bool LengthOfStringVariable() {
    const int outer = nesting_;
    bool bracket = SkipSpaces() == '(';
    if (bracket) ++p_;
    const int depth = outer + (bracket ? 2 : 1);
    if (depth > most_nesting_) most_nesting_ = depth;
    const uint8_t first = SkipSpaces();
    const uint16_t name = uint16_t(p_);
    const uint16_t head = ChainHeadFor(first);
    if (head == 0) return false;
    const ChainMatch m = SearchChain(in_, head, uint16_t(name + 1));
    if (!m.found || m.array || m.type != type::kString) return false;
    At(m.end);
    if (failed_) return false;
    p_ = m.end;
    if (bracket) {
      if (SkipSpaces() != ')') return false;
      ++p_;
    }
    return EmitNamed(CompiledOp::StringLength, m.type, 0, name, m.end, head);
  }

  // The evaluator's variable factor for a name that exists now. An
  // indirection after the name, a string and an unknown name are its own.
  bool Name() {
    const uint16_t p = uint16_t(p_);
    At(p_ + 2);
    if (IsResidentIntegerName(in_.ws, p)) {
      p_ += 2;
      const uint16_t address = ResidentIntegerAddress(base_[p]);
      return !FollowedByIndirection() &&
             Emit(CompiledStep{CompiledOp::Resident, 0, 0, 0, address, 0, 0, 0, {}});
    }
    const uint16_t head = ChainHeadFor(base_[p]);
    if (head == 0) return false;
    const ChainMatch m = SearchChain(in_, head, uint16_t(p + 1));
    if (!m.found || type::IsString(m.type)) return false;
    At(m.end);
    if (failed_) return false;
    p_ = m.end;
    if (m.array) return ArrayElement(p, head, m);
    return !FollowedByIndirection() && EmitNamed(CompiledOp::Scalar, m.type, 0, p, m.end, head);
  }

  bool ArrayElement(uint16_t name, uint16_t head, const ChainMatch& m) {
    const uint8_t dimensions = in_.ws.Byte(m.value);
    if (dimensions == 0) return false;  // "Array": the evaluator's to raise
    if (!EmitNamed(CompiledOp::ArrayStart, m.type, dimensions, name, m.end, head)) return false;
    for (uint8_t k = 0; k < dimensions; ++k) {
      if (k != 0 && SkipSpaces() != ',') return false;
      ++p_;  // the "(" or the ","
      if (!Expression() || !Emit(CompiledOp::Subscript, k)) return false;
    }
    if (SkipSpaces() != ')') return false;
    ++p_;
    return !FollowedByIndirection() &&
           Emit(CompiledStep{CompiledOp::ArrayElement, 0, m.type, dimensions, 0, 0, 0, 0, {}});
  }

  bool FollowedByIndirection() {
    const uint8_t next = At(p_);
    return next == '?' || next == '!';
  }

  Interpreter& in_;
  const uint8_t* base_;
  const uint16_t start_;
  uint32_t p_;
  uint32_t furthest_ = start_;
  CompiledExpression& out_;
  bool failed_ = false;
  const CompiledStep* target_ = nullptr;  // an assignment's, once read
  int pending_ = 0, most_pending_ = 0;
  int nesting_ = 0, most_nesting_ = 0;
};

}  // namespace

bool CompileExpression(Interpreter& in, uint16_t start, CompiledExpression& out) {
  return ExpressionCompiler(in, start, out).Compile();
}

bool CompileAssignment(Interpreter& in, uint16_t start, CompiledStep& target, CompiledExpression& value) {
  return ExpressionCompiler(in, start, value).CompileAssignment(target);
}

}  // namespace lum
