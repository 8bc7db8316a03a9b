// The levels climb the operator table: each binary level reads its left
// operand with the levels above it, then, while its operators follow, parks
// the left operand, reads the right one and combines them, so every binary
// operator associates to the left. A relation allows no second relation
// after it (1<2<3 stops before "<3").
#include "interpreter/compiler/expression_compiler.h"

#include "interpreter/compiler/function_rules.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/factor_bytes.h"
#include "interpreter/eval/number_reader.h"
#include "interpreter/eval/operator_levels.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/variables.h"

namespace lum::compiler {

using vm::Op;

namespace {

constexpr uint8_t kQuote = '"';

}  // namespace

uint8_t ExpressionCompiler::SkipSpaces() {
  for (uint32_t n = 0; At(p_) == ' ' && n < 0x10000; ++n) p_ = uint16_t(p_ + 1);
  return At(p_);
}

bool ExpressionCompiler::Raise(uint8_t error) {
  Emit(Op::kRaise, error);
  ended_ = true;
  return false;
}

void ExpressionCompiler::ReleaseRegister(uint8_t r) {
  if (r + 1 == registers_) --registers_;
}

uint8_t ExpressionCompiler::NewRegister() {
  if (registers_ == vm::kRegisters) {
    Refuse();
    return 0;
  }
  return registers_++;
}

bool ExpressionCompiler::Expect(uint8_t byte, uint8_t error) {
  if (SkipSpaces() != byte) return Raise(error);
  p_ = uint16_t(p_ + 1);
  return true;
}

// --- the entries ---------------------------------------------------------------

bool ExpressionCompiler::Expression(Kind& kind) { return Operand(1, kind); }

bool ExpressionCompiler::Numeric() {
  Kind kind;
  if (!Expression(kind)) return false;
  return kind == Kind::kNumber || Raise(err::kTypeMismatch);
}

bool ExpressionCompiler::Integer() {
  if (!Numeric()) return false;
  if (!GivesInteger(out_.InstructionAt(out_.count() - 1))) Emit(Op::kToInteger);
  return true;
}

// Whether the value an instruction leaves is an integer whatever its
// operands: a relation's TRUE or FALSE, or one made an integer already.
bool ExpressionCompiler::GivesInteger(vm::Instruction last) {
  switch (last.op) {
    case Op::kBinary:
    case Op::kParkConstant:
    case Op::kParkScalar:
      return (last.a & 15) == op::kGreater || ((last.a & 15) >= op::kLessEqual && (last.a & 15) <= op::kEqual);
    case Op::kCompareStrings:
    case Op::kToInteger:
      return true;
    default:
      return false;
  }
}

bool ExpressionCompiler::String() {
  Kind kind;
  if (!Expression(kind)) return false;
  return kind == Kind::kString || Raise(err::kTypeMismatch);
}

bool ExpressionCompiler::FactorNumeric() {
  Kind kind;
  if (!Factor(kind)) return false;
  return kind == Kind::kNumber || Raise(err::kTypeMismatch);
}

bool ExpressionCompiler::FactorInteger() {
  if (!FactorNumeric()) return false;
  Emit(Op::kToInteger);
  return true;
}

bool ExpressionCompiler::FactorString() {
  Kind kind;
  if (!Factor(kind)) return false;
  return kind == Kind::kString || Raise(err::kTypeMismatch);
}

// --- the binary levels -------------------------------------------------------------

bool ExpressionCompiler::Operand(uint8_t level, Kind& kind) {
  return Factor(kind) && OperandAfterOperators(level, kFactorLevel - 1, kind);
}

bool ExpressionCompiler::OperandAfterOperators(uint8_t level, uint8_t ceiling, Kind& kind) {
  for (;;) {
    const uint8_t b = SkipSpaces();
    const uint8_t op_level = kOperatorLevels[b];
    if (op_level < level || op_level > ceiling) return true;
    p_ = uint16_t(p_ + 1);
    if (op_level == kRelationLevel) {
      unsigned sum = b;
      const uint8_t second = SkipSpaces();
      if (IsRelationChar(second)) {
        if (second == b) return Raise(err::kSyntax);
        p_ = uint16_t(p_ + 1);
        sum += second;
      }
      const uint8_t code = RelationCode(sum);
      if (!(kind == Kind::kString ? CompareStrings(code) : CombineNumbers(code, kRelationLevel + 1))) return false;
      kind = Kind::kNumber;
      ceiling = kRelationLevel - 1;
      continue;
    }
    if (kind == Kind::kString) {
      if (b != '+') return Raise(err::kTypeMismatch);
      if (!Concatenate()) return false;
    } else if (!CombineNumbers(OperatorCode(b), uint8_t(op_level + 1))) {
      return false;
    }
    ceiling = op_level;
  }
}

bool ExpressionCompiler::CombineNumbers(uint8_t code, uint8_t level) {
  const size_t park = out_.count();
  Emit(Op::kPark, code);
  room_checked_ = true;  // the park applied the rule at the new stack top
  Kind right;
  if (!Factor(right)) return false;
  if (kOperatorLevels[SkipSpaces()] >= level && !OperandAfterOperators(level, kFactorLevel - 1, right)) return false;
  if (right != Kind::kNumber) return Raise(err::kTypeMismatch);
  // A right operand of one constant or one numeric variable: the park, the
  // operand and the operator in one instruction.
  if (out_.count() == park + 2) {
    const vm::Instruction operand = out_.InstructionAt(park + 1);
    if (operand.op == Op::kConstant) {
      out_.Rewind({park, out_.slot_count()});
      Emit(Op::kParkConstant, code, operand.a, operand.c);
      return true;
    }
    if (operand.op == Op::kScalar) {
      out_.Rewind({park, out_.slot_count()});
      Emit(Op::kParkScalar, code, operand.a, operand.c);
      return true;
    }
  }
  Emit(Op::kBinary, code);
  return true;
}

bool ExpressionCompiler::Concatenate() {
  const uint8_t left = NewRegister();
  Emit(Op::kPushConcat, 0, left);
  room_checked_ = true;
  Kind right;
  if (!Factor(right)) return false;
  if (kOperatorLevels[SkipSpaces()] > kAddingLevel && !OperandAfterOperators(kAddingLevel + 1, kFactorLevel - 1, right)) {
    return false;
  }
  if (right != Kind::kString) return Raise(err::kTypeMismatch);
  Emit(Op::kConcat, 0, left);
  ReleaseRegister(left);
  return true;
}

bool ExpressionCompiler::CompareStrings(uint8_t code) {
  const uint8_t left = NewRegister();
  Emit(Op::kPushCompare, code, left);
  room_checked_ = true;
  Kind right;
  if (!Operand(kRelationLevel + 1, right)) return false;
  if (right != Kind::kString) return Raise(err::kTypeMismatch);
  Emit(Op::kCompareStrings, code, left);
  ReleaseRegister(left);
  return true;
}

// --- factors ---------------------------------------------------------------------

// Where a factor begins: the room rule (written down where whatever ran
// since it was last applied may have changed its outcome) and one more
// level of nesting.
bool ExpressionCompiler::Factor(Kind& kind) {
  if (refused_ || ended_) return false;
  if (!room_checked_) {
    Emit(Op::kRoomCheck);
    room_checked_ = true;
  }
  if (++nesting_ > most_nesting_) most_nesting_ = nesting_;
  if (out_.streaming()) Emit(Op::kDepthCheck, 0, 0, nesting_);
  const uint8_t b = SkipSpaces();
  bool ok;
  if (StartsChainName(b)) {
    ok = Variable(kind);
  } else if (b >= kFirstFunctionToken && b <= kLastFunctionToken) {
    p_ = uint16_t(p_ + 1);
    ok = Function(b, kind);
  } else {
    ok = OtherFactor(b, kind);
  }
  --nesting_;
  return ok && !refused_;
}

bool ExpressionCompiler::OtherFactor(uint8_t b, Kind& kind) {
  kind = Kind::kNumber;
  if (IsDigit(b) || b == '.') return DecimalNumber();
  switch (b) {
    case '&':
      p_ = uint16_t(p_ + 1);
      return HexConstant();
    case '-':
      p_ = uint16_t(p_ + 1);
      if (!FactorNumeric()) return false;
      Emit(Op::kNegate);
      return true;
    case '+':
      p_ = uint16_t(p_ + 1);
      return FactorNumeric();
    case '(':
      p_ = uint16_t(p_ + 1);
      return Bracketed(kind);
    case kQuote:
      p_ = uint16_t(p_ + 1);
      kind = Kind::kString;
      return StringLiteral();
    case token::kExtension:
      p_ = uint16_t(p_ + 1);
      return ExtensionFunction(kind);
    default:
      if (b >= kFirstStatementToken) return Raise(err::kSyntax);
      return Variable(kind);
  }
}

// The reader is the number reader itself, so the value is the one it gives.
bool ExpressionCompiler::DecimalNumber() {
  uint8_t text[256];
  unsigned n = 0;
  // The reader stops within a few dozen bytes of a number; what it may look
  // at is copied through At() so that the unit depends on all of it.
  for (; n < sizeof text; ++n) {
    text[n] = At(uint16_t(p_ + n));
    if (!IsDigit(text[n]) && text[n] != '.' && text[n] != 'E' && text[n] != '-' && text[n] != '+') break;
  }
  if (n == sizeof text) return Raise(err::kSyntax);  // no line holds a number this long
  const DecimalReadResult r = ReadDecimalNumber(text, n + 1u);
  if (r.length == 0) return Raise(err::kSyntax);
  p_ = uint16_t(p_ + r.length);
  Emit(Op::kConstant, r.value.exponent, 0, r.value.mantissa);
  return true;
}

bool ExpressionCompiler::HexConstant() {
  uint32_t value = 0;
  int digits = 0;
  for (int d; (d = HexDigit(At(p_))) >= 0; ++digits) {
    value = value << 4 | uint32_t(d);
    p_ = uint16_t(p_ + 1);
    if (digits > 0x10000) return Raise(err::kSyntax);  // text of nothing but digits: unended
  }
  if (digits == 0) return Raise(err::kBadHex);
  Emit(Op::kConstant, 0, 0, value);
  return true;
}

// After the opening quote: "" stands for one quote; a control byte before
// the closing quote is error 9; more than 255 characters, "String too long".
bool ExpressionCompiler::StringLiteral() {
  const uint16_t start = p_;
  unsigned length = 0;
  bool doubled = false;
  for (;;) {
    const uint8_t b = At(p_);
    if (b < 0x20) return Raise(err::kMissingQuote);
    p_ = uint16_t(p_ + 1);
    if (b == kQuote) {
      if (At(p_) != kQuote) break;
      p_ = uint16_t(p_ + 1);
      doubled = true;
    }
    if (length == 255) return Raise(err::kStringTooLong);
    ++length;
  }
  // The text between the quotes, the doubled quotes undone as it is copied.
  Emit(Op::kStringLiteral, doubled, start, uint16_t(p_ - 1 - start));
  return true;
}

bool ExpressionCompiler::Bracketed(Kind& kind) {
  if (!Expression(kind)) return false;
  return Expect(')', err::kMissingBracket);
}

// --- built-in functions --------------------------------------------------------------

bool ExpressionCompiler::Function(uint8_t token, Kind& kind) {
  const FunctionRule& rule = RuleOf(token);
  kind = rule.result;
  switch (rule.form) {
    case FunctionForm::kCall:
      return Call(token, false, rule, kind);
    case FunctionForm::kConstant:
      Emit(Op::kConstant, rule.value.exponent, 0, rule.value.mantissa);
      return true;
    case FunctionForm::kLineNumber: {
      uint8_t bytes[3];
      for (int i = 0; i < 3; ++i) bytes[i] = At(uint16_t(p_ + i));
      p_ = uint16_t(p_ + 3);
      Emit(Op::kConstant, 0, 0, DecodeLineNumber(bytes));
      return true;
    }
    case FunctionForm::kFixedWord:
      Emit(Op::kFixedWord, 0, rule.address);
      return true;
    case FunctionForm::kFixedByte:
      Emit(Op::kFixedByte, 0, rule.address);
      return true;
    case FunctionForm::kTop:
      // TOP is the token TO with the letter P straight after it.
      if (At(p_) != 'P') return Raise(err::kSyntax);
      p_ = uint16_t(p_ + 1);
      Emit(Op::kFixedWord, 0, ws::kTop);
      return true;
    case FunctionForm::kClock:
      Emit(Op::kClock);
      return true;
    case FunctionForm::kKernelOfFactor:
      if (!FactorNumeric()) return false;
      Emit(Op::kKernel, 0, 0, rule.kernel);
      return true;
    case FunctionForm::kNot:
      if (!FactorNumeric()) return false;
      Emit(Op::kNot);
      return true;
    case FunctionForm::kRandom:
      // RND alone, or RND(n): the blanks before a bracket are passed either way.
      if (SkipSpaces() != '(') {
        Emit(Op::kRandom, 0);
        return true;
      }
      p_ = uint16_t(p_ + 1);
      if (!Numeric() || !Expect(')', err::kMissingBracket)) return false;
      Emit(Op::kRandom, 1);
      return true;
    case FunctionForm::kOfStringFactor:
      if (!FactorString()) return false;
      Emit(rule.op);
      return true;
    case FunctionForm::kChr:
      if (!FactorInteger()) return false;
      Emit(Op::kChr);
      return true;
    case FunctionForm::kStr:
      if (SkipSpaces() == '~') {
        p_ = uint16_t(p_ + 1);
        if (!FactorInteger()) return false;
        Emit(Op::kStr, 1);
        return true;
      }
      if (!FactorNumeric()) return false;
      Emit(Op::kStr, 0);
      return true;
    case FunctionForm::kCut: {
      // LEFT$(, RIGHT$(, MID$(: the string waits on the stack while the
      // numbers are read; it comes back before the ")" is looked for.
      if (!String() || !Expect(',', err::kMissingComma)) return false;
      Emit(Op::kPushString);
      room_checked_ = true;
      if (!Integer()) return false;
      uint8_t cut = rule.cut;
      if (cut == 2) {
        const uint8_t start = NewRegister();
        Emit(Op::kSaveCount, 0, start);
        if (SkipSpaces() == ',') {
          p_ = uint16_t(p_ + 1);
          if (!Integer()) return false;
          cut = 3;
        }
        const bool bracket = SkipSpaces() == ')';
        if (bracket) p_ = uint16_t(p_ + 1);
        Emit(Op::kCut, cut, start, bracket);
        if (!bracket) ended_ = true;
        return bracket;
      }
      const bool bracket = SkipSpaces() == ')';
      if (bracket) p_ = uint16_t(p_ + 1);
      Emit(Op::kCut, cut, vm::kNoRegister, bracket);
      if (!bracket) ended_ = true;
      return bracket;
    }
    case FunctionForm::kRepeat: {
      if (!Integer()) return false;
      const uint8_t times = NewRegister();
      Emit(Op::kSaveCount, 0, times);
      if (!Expect(',', err::kMissingComma) || !String() || !Expect(')', err::kMissingBracket)) return false;
      Emit(Op::kRepeat, 0, times);
      return true;
    }
    case FunctionForm::kInstr: {
      if (!String() || !Expect(',', err::kMissingComma)) return false;
      Emit(Op::kPushString);
      room_checked_ = true;
      if (!String()) return false;
      if (SkipSpaces() != ',') {
        if (!Expect(')', err::kMissingBracket)) return false;
        Emit(Op::kInstr, 0);
        return true;
      }
      p_ = uint16_t(p_ + 1);
      Emit(Op::kPushString);
      room_checked_ = true;
      if (!Integer()) return false;
      const uint8_t start = NewRegister(), pattern = NewRegister();
      Emit(Op::kSaveCount, 0, start);
      Emit(Op::kPopPattern, 0, pattern);
      if (!Expect(')', err::kMissingBracket)) return false;
      Emit(Op::kInstr, 1, start, pattern);
      return true;
    }
  }
  return Refuse();
}

// A function its handler reads: the text after its token is read again by
// the handler (its arguments by the compiler's units for them), so here it
// is only passed, to know where the text goes on; the handler's result is
// taken as it comes. When the call leaves the position elsewhere, its result
// is of the other kind, or the text has changed meanwhile, the expression
// goes on from there as the text is then (see CodeWriter).
// A call's result kind: in a replay that ended at the call, what it gave,
// and on from where it left the text (true); else what was predicted.
bool ExpressionCompiler::CallResult(bool string, Kind& kind) {
  if (out_.streaming()) {
    Interpreter& in = out_.interpreter();
    p_ = in.position;
    kind = in.result_type == ValueType::String ? Kind::kString : Kind::kNumber;
    return true;
  }
  kind = string ? Kind::kString : Kind::kNumber;
  return false;
}

bool ExpressionCompiler::Call(uint8_t token, bool extension, const FunctionRule& rule, Kind& kind) {
  if (!calls_) return Refuse();
  const uint16_t entered = p_;
  uint16_t end = 0;
  bool known = false;
  // FN and EVAL give either kind: a string is expected of a name ending in "$".
  bool string = rule.result == Kind::kString;
  if (!extension && token == token::kFn) {
    uint16_t q = p_;
    while (IsNameChar(At(q))) q = uint16_t(q + 1);
    string = At(q) == '$';
  }
  string = out_.PredictString(entered, string);
  if (!extension && token == token::kFn && !out_.streaming() && CompiledCall(token, string)) {
    room_checked_ = false;
    CallResult(string, kind);
    return true;
  }
  if (!out_.streaming()) known = PassArguments(rule.arguments, end);
  const uint32_t flags = uint32_t(nesting_) | (string ? 0x8000u : 0) | (known ? 0 : 0x4000u);
  Emit(extension ? Op::kCallExtension : Op::kCall, token, entered, flags | uint32_t(end) << 16);
  ++calls_written_;
  // What a handler does may move VARTOP or the stack top: the next factor
  // applies the room rule again.
  room_checked_ = false;
  if (CallResult(string, kind)) return true;
  if (!known) {
    // The unit goes no further: from here the text is read as it comes.
    ended_ = true;
    return false;
  }
  p_ = end;
  return true;
}

// The arguments passed as the handler reads them, nothing of them kept:
// the position after them (false: not known here).
bool ExpressionCompiler::PassArguments(CallArguments arguments, uint16_t& end) {
  const CodeWriter::Mark mark = out_.mark();
  const uint8_t registers = registers_;
  const bool room_checked = room_checked_;
  out_.BeginPassing();
  bool known = true;
  Kind kind;
  switch (arguments) {
    case CallArguments::kUnknown: known = false; break;
    case CallArguments::kNone: break;
    case CallArguments::kFactor: known = Factor(kind); break;
    case CallArguments::kChannel:
      known = SkipSpaces() == '#';
      if (known) {
        p_ = uint16_t(p_ + 1);
        known = Factor(kind);
      }
      break;
    case CallArguments::kFn: known = PassFnCall(); break;
    case CallArguments::kOptionalBracket:
      if (SkipSpaces() == '(') {
        p_ = uint16_t(p_ + 1);
        known = Expression(kind) && SkipSpaces() == ')';
        p_ = uint16_t(p_ + 1);
      }
      break;
    case CallArguments::kTwoAndBracket:
      known = Expression(kind) && SkipSpaces() == ',';
      p_ = uint16_t(p_ + 1);
      known = known && Expression(kind) && SkipSpaces() == ')';
      p_ = uint16_t(p_ + 1);
      break;
    case CallArguments::kTwoIntegers:
      known = Expression(kind) && SkipSpaces() == ',';
      p_ = uint16_t(p_ + 1);
      known = known && Expression(kind);
      break;
  }
  out_.EndPassing();
  known = known && !refused_ && !ended_;
  refused_ = false;
  ended_ = false;
  out_.Rewind(mark);
  registers_ = registers;
  room_checked_ = room_checked;
  end = p_;
  return known;
}

// FN: a name straight after the keyword; with "(" at its end, the actuals
// in brackets; then the blanks after it (FunctionFn passes them).
bool ExpressionCompiler::PassFnCall() {
  if (!IsNameChar(At(p_))) return false;
  while (IsNameChar(At(p_))) p_ = uint16_t(p_ + 1);
  if (At(p_) == '$' || At(p_) == '%') p_ = uint16_t(p_ + 1);
  if (At(p_) == '(') {
    p_ = uint16_t(p_ + 1);
    for (;;) {
      Kind kind;
      if (!Expression(kind)) return false;
      const uint8_t b = SkipSpaces();
      p_ = uint16_t(p_ + 1);
      if (b == ')') break;
      if (b != ',') return false;
    }
  }
  SkipSpaces();
  return true;
}

bool ExpressionCompiler::ExtensionFunction(Kind& kind) {
  const uint8_t b = At(p_);
  if (b < kFirstExtensionFunction || b > kLastExtensionFunction) return Raise(err::kSyntax);
  p_ = uint16_t(p_ + 1);
  kind = Kind::kNumber;
  switch (b) {
    case 0x80:  // VARPTR(
    case 0x84:  // DIR$
    case 0x86:  // SIZE
    case 0x87:  // PEEK
    case 0x88:  // DEEK
    case 0x89:  // WEEK
      return Call(b, true, ExtensionRuleOf(b), kind);
    case 0x81:  // FREE
      Emit(Op::kFreeRoom);
      return true;
    case 0x82:  // VARTOP
      Emit(Op::kFixedWord, 0, ws::kVartop);
      return true;
    case 0x83:  // SEG
      Emit(Op::kSegment);
      return true;
    case 0x85:  // FILESEG
      Emit(Op::kFixedWord, 0, ws::kChannelSegment);
      return true;
    default:
      return Refuse();
  }
}

// --- references --------------------------------------------------------------------

// A name as the chains would end it: a resident integer ("@%" to "Z%" not
// before "("), or a first character that heads a chain, name characters, a
// "$" or "%", and a "(" that makes it an array's. Records the interpreter
// made hold tails of exactly that form, so in a steady workspace a name is
// found, if at all, with this end and type.
bool ExpressionCompiler::ReadName(Name& name) {
  name.start = p_;
  const uint8_t first = At(p_);
  if (first >= '@' && first <= 'Z' && At(uint16_t(p_ + 1)) == '%' && At(uint16_t(p_ + 2)) != '(') {
    name = {p_, uint16_t(p_ + 2), type::kInteger, false, true, false};
    p_ = name.end;
    return true;
  }
  if (chain_walk::kChainHeads[first] == 0) return false;
  uint16_t q = uint16_t(p_ + 1);
  uint8_t last = first;
  for (unsigned n = 0; IsNameChar(At(q)) && n < 0x10000; ++n) {
    last = At(q);
    q = uint16_t(q + 1);
  }
  if (chain_walk::EndsNameChar(At(q))) {
    last = At(q);
    q = uint16_t(q + 1);
  }
  const bool array = At(q) == '(';
  name = {p_, q, chain_walk::TypeOfSuffix(last), array, false, false};
  if (out_.streaming()) {
    // Read as it comes, the name ends where its record's does, whatever a
    // program has made of the chains.
    const ChainMatch m = FindExistingName(out_.interpreter(), p_);
    if (m.found) {
      name = {p_, m.end, m.type, m.array, false, false};
    } else {
      name.missing = true;
    }
  }
  p_ = name.end;
  return true;
}

bool ExpressionCompiler::Variable(Kind& kind) {
  if (!strict_names_ && !out_.streaming()) return Refuse();
  kind = Kind::kNumber;
  const uint8_t first = At(p_);
  if (first == '?' || first == '!' || first == '$') {
    if (!Indirection(first)) return false;
    Emit(Op::kLoadPlace);
    if (first == '$') kind = Kind::kString;
    return true;
  }
  Name name;
  if (!ReadName(name)) return refused_ ? false : Raise(err::kSyntax);
  if (name.missing && !strict_names_) {
    // An unknown name is passed over (an array's "(" with it) and read as P%.
    if (name.array) p_ = uint16_t(p_ + 1);
    Emit(Op::kResident, 0, ResidentIntegerAddress('P'));
    return true;
  }
  if (type::IsString(name.type)) {
    // A string takes no indirection after it.
    kind = Kind::kString;
    if (name.array) return Element(name, Reading::kValue);
    Emit(Op::kStringScalar, 0, 0, out_.Slot(name.start, name.end, name.type, false));
    return true;
  }
  const bool suffix = !name.array && (At(p_) == '?' || At(p_) == '!');
  if (name.resident) {
    const uint16_t address = ResidentIntegerAddress(uint8_t(first));
    if (!suffix) {
      Emit(Op::kResident, 0, address);
      return true;
    }
    Emit(Op::kPlaceResident, 0, address);
  } else if (name.array) {
    uint8_t array;
    if (!Element(name, Reading::kValue, &array)) return false;
    if (At(p_) != '?' && At(p_) != '!') return true;
    // An element as an indirection's base: its place, its value read.
    Emit(Op::kElementPlace, array);
  } else {
    const uint32_t slot = out_.Slot(name.start, name.end, name.type, false);
    if (!suffix) {
      Emit(Op::kScalar, name.type, 0, slot);
      return true;
    }
    Emit(Op::kPlaceScalar, 1, 0, slot);
  }
  if (!Suffix(name.type)) return false;
  Emit(Op::kLoadPlace);
  return true;
}

// "?", "!" or "$" and a factor, its value the address.
bool ExpressionCompiler::Indirection(uint8_t op) {
  p_ = uint16_t(p_ + 1);
  if (!FactorInteger()) return false;
  Emit(Op::kIndirection, op == '?' ? type::kByte : op == '!' ? type::kInteger : type::kStringAt);
  return true;
}

// After a numeric place, "?" or "!" and a factor: the place at its value
// plus the factor's.
bool ExpressionCompiler::Suffix(uint8_t type) {
  const uint8_t op = At(p_);
  if ((op != '?' && op != '!') || type::IsString(type)) return true;
  const uint8_t base = NewRegister();
  Emit(Op::kSuffixBase, 0, base);
  p_ = uint16_t(p_ + 1);
  if (!FactorInteger()) return false;
  Emit(Op::kSuffixPlace, op == '?' ? type::kByte : type::kInteger, base);
  return true;
}

// An array's element: its record, then each subscript in turn, checked
// against the array's own dimensions as the evaluator checks them.
bool ExpressionCompiler::Element(const Name& name, Reading reading, uint8_t* array_register) {
  const uint8_t array = NewRegister();
  if (array_register != nullptr) *array_register = array;
  const uint32_t slot = out_.Slot(name.start, name.end, name.type, true);
  const Op first = reading == Reading::kTarget ? Op::kArrayTarget : Op::kArrayStart;
  const size_t start = out_.count();
  Emit(first, array, 0, slot);
  p_ = uint16_t(p_ + 1);  // the "("
  uint16_t last = 0;  // the last subscript's index
  for (;;) {
    if (last != 0) Emit(Op::kSubscriptNext, array, last);
    if (!Integer()) return false;
    if (SkipSpaces() != ',') break;
    Emit(Op::kSubscript, array, last);
    ++last;
    p_ = uint16_t(p_ + 1);
  }
  const uint16_t subscripts = uint16_t(last + 1);
  // The count of subscripts, known now, goes to the first instruction.
  out_.Patch(start, {first, array, subscripts, slot});
  if (At(p_) == ')') {
    p_ = uint16_t(p_ + 1);
    Emit(reading == Reading::kValue ? Op::kLastSubscriptLoad : Op::kLastSubscriptPlace, array, last);
    return true;
  }
  Emit(Op::kSubscript, array, last);
  Emit(Op::kArrayEnd, array, subscripts, 0);
  Emit(reading == Reading::kValue ? Op::kLoadElement : Op::kElementPlace, array);
  return true;
}

bool ExpressionCompiler::Target(Kind& kind, bool* plain) {
  const uint8_t first = At(p_);
  if (plain != nullptr) *plain = false;
  if (first == '?' || first == '!' || first == '$') {
    if (!Indirection(first)) return false;
    kind = first == '$' ? Kind::kString : Kind::kNumber;
    return true;
  }
  Name name;
  if (!ReadName(name)) return refused_ ? false : Raise(err::kSyntax);
  if (name.resident) {
    Emit(Op::kPlaceResident, 0, ResidentIntegerAddress(uint8_t(first)));
  } else if (name.array) {
    if (!Element(name, Reading::kTarget)) return false;
  } else {
    Emit(Op::kPlaceScalar, 0, 0, out_.Slot(name.start, name.end, name.type, false));
  }
  const bool suffix = At(p_) == '?' || At(p_) == '!';
  if (!Suffix(name.type)) return false;
  kind = type::IsString(name.type) ? Kind::kString : Kind::kNumber;
  if (plain != nullptr) *plain = !suffix && kind == Kind::kNumber;
  return true;
}

bool ExpressionCompiler::LoopVariable() {
  Name name;
  if (!ReadName(name) || name.resident || name.array || name.missing || type::IsString(name.type)) return Refuse();
  if (At(p_) == '?' || At(p_) == '!') return Refuse();
  Emit(Op::kFindLoop, 0, 0, out_.Slot(name.start, name.end, name.type, false));
  return true;
}

}  // namespace lum::compiler
