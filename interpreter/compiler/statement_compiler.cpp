// The statement loop, followed through the text: per statement its
// position and the poll point, the blanks and colons passed, then the first
// byte decides what the statement is. A statement written down here is
// followed by the next one; a statement left to its handler ends the unit,
// unless the compiler can tell where the handler leaves the position when
// it goes on normally. An IF's two ways are written down one after the
// other in the same unit.
#include "interpreter/compiler/statement_compiler.h"

#include <array>

#include "interpreter/compiler/expression_compiler.h"
#include "interpreter/compiler/flow_compiler.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/text_scan.h"

namespace lum::compiler {

namespace {

using vm::Op;

class StatementCompiler {
 public:
  StatementCompiler(const Workspace& ws, const CompileOptions& options, CodeWriter& out)
      : ws_(ws), options_(options), out_(out) {}

  // The loop entered at `position`, then every way an IF left to be
  // written down after it.
  void Unit(uint16_t position) {
    Statements(position);
    while (pending_count_ != 0 && out_.fits()) {
      const Pending p = pending_[--pending_count_];
      out_.Patch(p.jump, {Op::kJumpIfZero, 0, 0, uint32_t(out_.count())});
      out_.set_text_may_change(p.text_may_change);
      switch (p.way) {
        case Way::kNextLine: LineEnd(p.at); break;
        case Way::kAfterElse: Branch(p.at); break;
        case Way::kUnended: out_.Emit({Op::kRaise, err::kSyntax, 0, 0}); break;
      }
    }
  }

 private:
  // What became of a statement: written down (the loop goes on after it),
  // written down up to where control leaves it (an error raised, a jump:
  // nothing after it in the text runs from here), or left to its handler
  // (nothing written).
  enum class Outcome : uint8_t { kWritten, kLeaves, kHandler };

  void Statements(uint16_t position) {
    for (;;) {
      if (out_.text_may_change()) {
        out_.Emit({Op::kTextCheck, 0, position, 0});
        out_.set_text_may_change(false);
      }
      statement_ = out_.count();
      out_.Emit({Op::kStatement, 0, position, 0});
      const uint16_t p = PassSeparators(position);
      const uint8_t b = out_.At(p);
      if (b == kCarriageReturn) {
        LineEnd(uint16_t(p + 1));
        return;
      }
      if (b == '=') {
        FunctionReturn(uint16_t(p + 1));
        return;
      }
      if (b == token::kElse) {
        // Met while running: the rest of the line is passed, as REM passes it.
        SkipRestOfLine(uint16_t(p + 1));
        return;
      }
      if (b == token::kExtension && IsFlowExtension(out_.At(uint16_t(p + 1)))) {
        first_ = p;
        const uint8_t second = out_.At(uint16_t(p + 1));
        const Outcome outcome = Attempt(kExtensionStatement + second, PassBlanks(uint16_t(p + 2)), position);
        if (outcome == Outcome::kWritten) continue;
        if (outcome == Outcome::kLeaves) return;
      }
      if (b == token::kExtension || b == '*') {
        out_.Emit({Op::kOther, b, p, 0});
        return;
      }
      Outcome outcome;
      uint16_t handler = p;
      first_ = p;
      if (b >= kFirstStatementToken) {
        // The handler starts after the blanks that follow its token.
        handler = PassBlanks(uint16_t(p + 1));
        outcome = Attempt(b, handler, position);
      } else {
        // A name, "@", "?", "!", "$", or a byte no statement starts with: the
        // assignment reports those.
        outcome = Attempt(token::kLet, p, position);
        if (outcome == Outcome::kHandler) {
          out_.Emit({Op::kAssign, 0, p, 0});
          return;
        }
      }
      if (outcome == Outcome::kWritten) continue;
      if (outcome == Outcome::kLeaves) return;
      out_.Emit({Op::kHandOff, b, handler, 0});
      return;
    }
  }

  // PROC: the call written down; the loop goes on in the body. A blank
  // after the keyword is the handler's "Bad call".
  bool ProcCall(uint16_t at) {
    if (at != uint16_t(first_ + 1)) return false;
    ExpressionCompiler x(out_, at, options_.strict_names);
    const Guard guard(*this, x);
    if (!x.CompiledCall(token::kProc, false)) return false;
    return Leaves();
  }

  static bool IsFlowExtension(uint8_t b) { return b == token::ext::kWhile || b == token::ext::kEndwhile; }

  // "=": written down with its expression, or its handler's.
  void FunctionReturn(uint16_t at) {
    if (options_.steady) {
      const CodeWriter::Mark mark = out_.mark();
      const FlowStatement written = CompileFunctionReturn(out_, at, options_.strict_names);
      GuardNesting(written.nesting);
      const bool too_deep = out_.InstructionAt(statement_).c > vm::kMostStatementDepth;
      if (written.written != FlowStatement::Written::kRefused && out_.fits() && !too_deep) return;
      out_.Rewind(mark);
    }
    out_.Emit({Op::kFunctionReturn, 0, at, out_.LineSlot()});
  }

  // The statement of token `b` (or kExtensionStatement and the byte after
  // the prefix) whose handler would start at `at`.
  Outcome Attempt(unsigned b, uint16_t at, uint16_t& position) {
    if (!options_.steady) return Outcome::kHandler;
    const CodeWriter::Mark mark = out_.mark();
    const size_t pending = pending_count_;
    leaves_ = false;
    uint16_t end = 0;
    const bool written = Statement(b, at, end);
    const bool too_deep = out_.InstructionAt(statement_).c > vm::kMostStatementDepth;
    if (!out_.fits() || too_deep || (!written && !leaves_)) {
      out_.Rewind(mark);
      pending_count_ = pending;
      return Outcome::kHandler;
    }
    if (leaves_) return Outcome::kLeaves;
    position = end;
    return Outcome::kWritten;
  }

  bool Statement(unsigned b, uint16_t at, uint16_t& end) {
    switch (b) {
      case token::kEndproc:
      case token::kRepeat:
      case token::kUntil:
      case token::kLocal:
      case token::kOn:
      case kExtensionStatement + token::ext::kWhile:
      case kExtensionStatement + token::ext::kEndwhile: {
        const FlowStatement written = CompileFlowStatement(ws_, out_, b, first_, at, options_.strict_names);
        GuardNesting(written.nesting);
        switch (written.written) {
          case FlowStatement::Written::kRefused: return false;
          case FlowStatement::Written::kLeaves: return Leaves();
          case FlowStatement::Written::kGoesOn: end = written.end; return true;
        }
        return false;
      }
      case token::kLet: return Assignment(at, end);
      case token::kProc: return ProcCall(at);
      case token::kIf: return If(at, end);
      case token::kGoto: return Goto(at, false);
      case token::kGosub: return Goto(at, true);
      case token::kFor: return For(at, end);
      case token::kNext: return Next(at, end);
      case token::kReturn:
        // Nothing after RETURN is read.
        out_.Emit({Op::kReturn, 0, at, out_.LineSlot()});
        return Leaves();
      case token::kRead: return Read(at, end);
      case token::kRestore:
        if (!IsStatementEnd(out_.At(at))) return false;
        out_.Emit({Op::kRestore, 0, 0, out_.LineSlot()});
        end = at;
        return true;
      case token::kRem:
      case token::kData:
      case token::kDef:
        SkipRestOfLine(at);
        return false;
      case token::kEnd:
        out_.Emit({Op::kEnd, 0, 0, 0});
        return Leaves();
      default:
        return false;
    }
  }

  bool Leaves() {
    leaves_ = true;
    return false;
  }

  // The error the handler raises here: nothing after it runs.
  bool Raise(uint8_t error) {
    out_.Emit({Op::kRaise, error, 0, 0});
    return Leaves();
  }

  // An expression compiler's verdict: refused (the handler's), or ended in an
  // error it raises, or written.
  bool Verdict(const ExpressionCompiler& x) {
    if (x.refused()) return false;
    if (x.ended()) return Leaves();
    return true;
  }

  // REM, DATA, DEF and ELSE: to the next CR, byte by byte, and the line after it.
  void SkipRestOfLine(uint16_t from) {
    const uint16_t cr = FindRawLineEnd(ws_, from);
    out_.At(cr);
    LineEnd(uint16_t(cr + 1));
    leaves_ = true;
  }

  // The line whose length byte is at `line` entered, as LineStart enters it.
  void LineEnd(uint16_t line) { out_.Emit({Op::kLineEnd, 0, line, out_.LineSlot()}); }

  // The place just found becomes the statement's target; a variable's own
  // place is found straight into it.
  void HoldTarget() {
    const size_t last = out_.count() - 1;
    const vm::Instruction found = out_.InstructionAt(last);
    if (found.op == Op::kPlaceScalar && found.a == 0) {
      out_.Patch(last, {Op::kTargetScalar, 0, 0, found.c});
      return;
    }
    out_.Emit({Op::kHoldTarget, 0, 0, 0});
  }

  // LET and the implicit assignment: the target, "=", an expression of the
  // target's kind, the store. The depth the statement nests its factors to
  // is guarded first: beyond the evaluator's bound the handler takes it.
  bool Assignment(uint16_t at, uint16_t& end) {
    ExpressionCompiler x(out_, at, options_.strict_names);
    const Guard guard(*this, x);
    Kind kind;
    bool plain;
    if (!x.Target(kind, &plain)) return Verdict(x);
    HoldTarget();
    if (x.SkipSpaces() != '=') return Raise(err::kMistake);
    x.set_position(uint16_t(x.position() + 1));
    x.RoomUnchecked();
    if (kind == Kind::kString) {
      if (!x.String()) return Verdict(x);
      out_.Emit({Op::kStoreString, 0, 0, 0});
    } else {
      if (!x.Numeric()) return Verdict(x);
      out_.Emit({plain ? Op::kStoreScalar : Op::kStoreNumber, 0, 0, 0});
    }
    end = x.position();
    return true;
  }

  // IF: the condition, then the way it takes. True: THEN with a line number
  // jumps; THEN with anything else, or no THEN, goes on with the statements
  // there. False: the first ELSE to the right (or the line's end) is found
  // as the handler finds it; the way after it is written down later in the
  // unit.
  bool If(uint16_t at, uint16_t& end) {
    ExpressionCompiler x(out_, at, options_.strict_names);
    {
      const Guard guard(*this, x);
      x.RoomUnchecked();
      if (!x.Integer()) return Verdict(x);
    }
    const uint16_t after = x.position();
    Pending pending{out_.count(), 0, Way::kUnended, out_.text_may_change()};
    try {
      const uint16_t p = FindElseOrLineEnd(ws_, after);
      out_.At(p);
      pending.way = ws_.Byte(p) == kCarriageReturn ? Way::kNextLine : Way::kAfterElse;
      pending.at = uint16_t(p + 1);
    } catch (const BasicError&) {
      // A line without its end: what the handler raises when the condition is false.
      for (uint32_t n = 0; n < 0x10000; ++n) out_.At(uint16_t(after + n));
    }
    if (pending_count_ == pending_.size()) return false;
    pending_[pending_count_++] = pending;
    out_.Emit({Op::kJumpIfZero, 0, 0, 0});
    if (out_.At(after) == token::kThen) {
      // The statement loop goes on at the blanks' end, or a line number jumps.
      return BranchIn(uint16_t(after + 1), end);
    }
    end = after;
    return true;
  }

  // After THEN or ELSE: a line number (one blank allowed before it) jumps
  // there as GOTO does; anything else is where the loop goes on, after the
  // blanks.
  bool BranchIn(uint16_t p, uint16_t& end) {
    uint16_t q = p;
    if (out_.At(q) == ' ') q = uint16_t(q + 1);
    if (out_.At(q) != token::kLineNumber) {
      q = PassBlanks(p);
      if (out_.At(q) == token::kLineNumber) return Goto(q, false);
      end = q;
      return true;
    }
    return Goto(q, false);
  }

  // A way an IF left: the branch after its ELSE, as a unit of its own.
  void Branch(uint16_t p) {
    uint16_t end = 0;
    leaves_ = false;
    const CodeWriter::Mark mark = out_.mark();
    const bool written = BranchIn(p, end);
    if (written) {
      Statements(end);
    } else if (!leaves_) {
      // What the handler would do from here (a computed or malformed target).
      out_.Rewind(mark);
      out_.Emit({Op::kHandOff, token::kGoto, PassBlanks(p), 0});
    }
  }

  // GOTO and GOSUB: a target written as a line number, the statement
  // ending right after it; or any factor, then the end of the statement.
  bool Goto(uint16_t at, bool gosub) {
    uint16_t p = at;
    const bool number = out_.At(p) == token::kLineNumber;
    uint16_t n = 0;
    ExpressionCompiler x(out_, p, options_.strict_names);
    if (number) {
      uint8_t bytes[3];
      for (int k = 0; k < 3; ++k) bytes[k] = out_.At(uint16_t(p + 1 + k));
      n = DecodeLineNumber(bytes);
      x.set_position(uint16_t(p + 4));
      x.SkipSpaces();
    } else {
      const Guard guard(*this, x);
      x.RoomUnchecked();
      if (!x.FactorInteger()) return Verdict(x);
    }
    // The return position is where the target's reading left it (after the
    // blanks that follow a line number, straight after any other factor).
    const uint16_t after = x.position();
    if (gosub) out_.Emit({Op::kPushGosub, 0, after, 0});
    if (!IsStatementEnd(x.SkipSpaces())) return Raise(err::kSyntax);
    const uint32_t slot = out_.LineSlot();
    out_.Emit(number ? vm::Instruction{Op::kGotoLine, 0, n, slot} : vm::Instruction{Op::kGotoComputed, 0, 0, slot});
    return Leaves();
  }

  // FOR: a numeric target (made if missing), "=", its start stored, TO, the
  // limit, STEP and the step or 1, then the frame; the loop goes on there.
  bool For(uint16_t at, uint16_t& end) {
    ExpressionCompiler x(out_, at, options_.strict_names);
    const Guard guard(*this, x);
    const uint8_t first = out_.At(at);
    if (!(first == '?' || first == '!' || first == '$' || IsNameStart(at))) return Raise(err::kForVariable);
    Kind kind;
    if (!x.Target(kind)) return Verdict(x);
    if (kind == Kind::kString) return Raise(err::kForVariable);
    HoldTarget();
    if (x.SkipSpaces() != '=') return Raise(err::kMistake);
    x.set_position(uint16_t(x.position() + 1));
    x.RoomUnchecked();
    if (!x.Numeric()) return Verdict(x);
    out_.Emit({Op::kStoreNumber, 0, 0, 0});
    if (x.SkipSpaces() != token::kTo) return Raise(err::kNoTo);
    x.set_position(uint16_t(x.position() + 1));
    x.RoomUnchecked();
    if (!x.Numeric()) return Verdict(x);
    const uint16_t limit = x.Register();
    out_.Emit({Op::kSaveNumber, 0, limit, 0});
    uint16_t step = vm::kNoRegister;
    if (out_.At(x.position()) == token::kStep) {
      x.set_position(uint16_t(x.position() + 1));
      x.RoomUnchecked();
      if (!x.Numeric()) return Verdict(x);
      step = x.Register();
      out_.Emit({Op::kSaveNumber, 0, step, 0});
    }
    if (x.refused()) return false;
    out_.Emit({Op::kPushFor, uint8_t(limit), step, x.position()});
    end = x.position();
    return true;
  }

  // NEXT: for each variable of its list, the loop found and stepped; round
  // again (on at the loop's position), or on after the variable's blanks to
  // a "," and the next (the innermost loop when none follows it). NEXT
  // alone ends at its own position when its loop is over. A variable
  // named otherwise than by a plain numeric name goes to the handler.
  bool Next(uint16_t at, uint16_t& end) {
    if (IsStatementEnd(out_.At(at))) {
      out_.Emit({Op::kNext, 0, 0, out_.LineSlot()});
      end = at;
      return true;
    }
    ExpressionCompiler x(out_, at, options_.strict_names);
    for (;;) {
      if (!x.LoopVariable()) return false;
      out_.Emit({Op::kNext, 0, 0, out_.LineSlot()});
      if (x.SkipSpaces() != ',') break;
      x.set_position(uint16_t(x.position() + 1));
      if (IsStatementEnd(x.SkipSpaces())) {
        out_.Emit({Op::kNext, 0, 0, out_.LineSlot()});
        break;
      }
    }
    end = x.position();
    return true;
  }

  // READ: for each target of its list, the next item found, the target's
  // place (after its blanks), the item read into it; on after a "," and its
  // blanks, or ended there. READ # goes to its handler.
  bool Read(uint16_t at, uint16_t& end) {
    if (out_.At(at) == '#') return false;
    ExpressionCompiler x(out_, at, options_.strict_names);
    const Guard guard(*this, x);
    for (;;) {
      const uint16_t item = x.Register();
      if (item == vm::kNoRegister) return false;
      out_.Emit({Op::kDataItem, 0, item, 0});
      x.SkipSpaces();
      x.RoomUnchecked();
      Kind kind;
      if (!x.Target(kind)) return Verdict(x);
      HoldTarget();
      out_.Emit({Op::kReadItem, 0, item, x.position()});
      if (x.SkipSpaces() != ',') break;
      x.set_position(uint16_t(x.position() + 1));
    }
    end = x.position();
    return true;
  }

  // What FindName takes for a name: a resident integer, or a byte that
  // heads a chain.
  bool IsNameStart(uint16_t p) {
    const uint8_t b = out_.At(p);
    if (b >= '@' && b <= 'Z' && out_.At(uint16_t(p + 1)) == '%' && out_.At(uint16_t(p + 2)) != '(') return true;
    return ChainHeadStarts(b);
  }
  static bool ChainHeadStarts(uint8_t b) { return uint8_t(b - 'A') < 26 || uint8_t(b - '_') < 28; }

  // Blanks and colons, as the loop passes them: at most a lap of the segment.
  uint16_t PassSeparators(uint16_t p) {
    for (uint32_t n = 0; (out_.At(p) == ' ' || out_.At(p) == ':') && n < 0x10000; ++n) p = uint16_t(p + 1);
    return p;
  }
  uint16_t PassBlanks(uint16_t p) {
    for (uint32_t n = 0; out_.At(p) == ' ' && n < 0x10000; ++n) p = uint16_t(p + 1);
    return p;
  }

  // The depth a statement's expressions nest their factors to, guarded
  // before anything of it runs: at a depth the evaluator would refuse on
  // the way, the statement goes to its handler (token's, or the
  // assignment's for 0), which refuses it where the evaluator does.
  // The kStatement instruction keeps the depth: the most its statement
  // nests, however many expressions it reads.
  class Guard {
   public:
    Guard(StatementCompiler& s, const ExpressionCompiler& x) : s_(s), x_(x) {}
    ~Guard() { s_.GuardNesting(x_.most_nesting()); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    StatementCompiler& s_;
    const ExpressionCompiler& x_;
  };

  // The statement's kStatement keeps the deepest nesting of its expressions.
  void GuardNesting(unsigned nesting) {
    vm::Instruction i = out_.InstructionAt(statement_);
    if (nesting > i.c) i.c = nesting;
    out_.Patch(statement_, i);
  }

  // Where the false way of an IF goes.
  enum class Way : uint8_t { kNextLine, kAfterElse, kUnended };
  struct Pending {
    size_t jump;  // the kJumpIfZero to point at it
    uint16_t at;  // after the ELSE, or the next line's length byte
    Way way;
    bool text_may_change;  // as it stood at the jump
  };

  const Workspace& ws_;
  const CompileOptions& options_;
  CodeWriter& out_;
  std::array<Pending, 64> pending_;
  size_t pending_count_ = 0;
  size_t statement_ = 0;  // the kStatement of the statement being written
  uint16_t first_ = 0;    // the statement's first byte (its token, or the extension prefix)
  bool leaves_ = false;
};

}  // namespace

void CompileStatements(const Workspace& ws, uint16_t position, const CompileOptions& options, CodeWriter& out) {
  StatementCompiler(ws, options, out).Unit(position);
}

bool CompileExpression(uint16_t position, ExpressionEntry entry, const CompileOptions& options, CodeWriter& out) {
  if (!options.steady) return false;
  ExpressionCompiler x(out, position, options.strict_names, true);
  x.RoomUnchecked();
  Kind kind = Kind::kNumber;
  bool written = false;
  switch (entry) {
    case ExpressionEntry::kExpression: written = x.Expression(kind); break;
    case ExpressionEntry::kNumeric: written = x.Numeric(); break;
    case ExpressionEntry::kInteger: written = x.Integer(); break;
    case ExpressionEntry::kString: written = x.String(), kind = Kind::kString; break;
    case ExpressionEntry::kFactor: written = x.Factor(kind); break;
    case ExpressionEntry::kFactorNumeric: written = x.FactorNumeric(); break;
    case ExpressionEntry::kFactorInteger: written = x.FactorInteger(); break;
    case ExpressionEntry::kFactorString: written = x.FactorString(), kind = Kind::kString; break;
  }
  if (x.refused() || !out.fits()) return false;
  if (written) out.Emit({Op::kExpressionEnd, uint8_t(kind == Kind::kString), x.position(), 0});
  if (!out.fits()) return false;
  // The depth the factors nest to, checked before anything runs: past the
  // evaluator's bound at the depth it starts, it reads the text itself.
  out.set_depth(x.most_nesting());
  return true;
}

}  // namespace lum::compiler
