// The statement loop, followed through the text: per statement its
// position and the poll point, the blanks and colons passed, then the first
// byte decides what the statement is. A statement written down here is
// followed by the next one; a statement left to its handler ends the unit,
// since where it ends is the handler's to say.
#include "interpreter/compiler/statement_compiler.h"

#include "interpreter/compiler/expression_compiler.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/text_scan.h"

namespace lum::compiler {

namespace {

using vm::Op;

class StatementCompiler {
 public:
  StatementCompiler(const CompileOptions& options, CodeWriter& out) : options_(options), out_(out) {}

  void Statements(uint16_t position) {
    for (;;) {
      out_.Emit({Op::kStatement, 0, position, 0});
      const uint16_t p = PassSeparators(position);
      const uint8_t b = out_.At(p);
      if (b == kCarriageReturn) {
        out_.Emit({Op::kLineEnd, 0, uint16_t(p + 1), 0});
        return;
      }
      if (b >= kFirstStatementToken && b != token::kExtension) {
        // The handler starts after the blanks that follow its token.
        const uint16_t handler = PassBlanks(uint16_t(p + 1));
        if (b == token::kLet) {
          switch (Compiled(handler, &StatementCompiler::Assignment, position)) {
            case Outcome::kWritten: continue;
            case Outcome::kRaises: return;
            case Outcome::kHandler: break;
          }
        }
        out_.Emit({Op::kHandOff, b, handler, 0});
        return;
      }
      if (b == '=') {
        out_.Emit({Op::kFunctionReturn, 0, uint16_t(p + 1), 0});
        return;
      }
      if (b == token::kExtension || b == token::kElse || b == '*') {
        out_.Emit({Op::kOther, b, p, 0});
        return;
      }
      // A name, "@", "?", "!", "$", or a byte no statement starts with: the
      // assignment reports those.
      switch (Compiled(p, &StatementCompiler::Assignment, position)) {
        case Outcome::kWritten: continue;
        case Outcome::kRaises: return;
        case Outcome::kHandler: break;
      }
      out_.Emit({Op::kAssign, 0, p, 0});
      return;
    }
  }

 private:
  using Writer = bool (StatementCompiler::*)(uint16_t at, uint16_t& end);

  // What became of a statement: written down (the loop goes on after it),
  // written down up to the error it raises (nothing after that runs), or
  // left to its handler (nothing written).
  enum class Outcome : uint8_t { kWritten, kRaises, kHandler };

  // The statement at `at` written down by `write`; `position` moved to
  // where the loop goes on after it.
  Outcome Compiled(uint16_t at, Writer write, uint16_t& position) {
    if (!options_.steady) return Outcome::kHandler;
    const CodeWriter::Mark mark = out_.mark();
    uint16_t end = 0;
    ended_ = false;
    const bool written = (this->*write)(at, end);
    if (!out_.fits() || (!written && !ended_)) {
      out_.Rewind(mark);
      return Outcome::kHandler;
    }
    if (ended_) return Outcome::kRaises;
    position = end;
    return Outcome::kWritten;
  }

  // LET and the implicit assignment: the target, "=", an expression of the
  // target's kind, the store. The depth the statement nests its factors to
  // is guarded first: beyond the evaluator's bound the handler takes it.
  bool Assignment(uint16_t at, uint16_t& end) {
    const size_t guard = out_.count();
    out_.Emit({Op::kDepthGuard, 0, at, 0});
    ExpressionCompiler x(out_, at, options_.strict_names);
    Kind kind;
    if (!x.Target(kind)) return Stop(x);
    out_.Emit({Op::kHoldTarget, 0, 0, 0});
    if (x.SkipSpaces() != '=') {
      out_.Emit({Op::kRaise, err::kMistake, 0, 0});
      ended_ = true;
      return false;
    }
    x.set_position(uint16_t(x.position() + 1));
    x.RoomUnchecked();
    if (kind == Kind::kString) {
      if (!x.String()) return Stop(x);
      out_.Emit({Op::kStoreString, 0, 0, 0});
    } else {
      if (!x.Numeric()) return Stop(x);
      out_.Emit({Op::kStoreNumber, 0, 0, 0});
    }
    out_.Patch(guard, {Op::kDepthGuard, 0, at, x.most_nesting()});
    end = x.position();
    return true;
  }

  bool Stop(const ExpressionCompiler& x) {
    if (x.ended() && !x.refused()) ended_ = true;
    return false;
  }

  // Blanks and colons, as the loop passes them: at most a lap of the segment.
  uint16_t PassSeparators(uint16_t p) {
    for (uint32_t n = 0; (out_.At(p) == ' ' || out_.At(p) == ':') && n < 0x10000; ++n) p = uint16_t(p + 1);
    return p;
  }
  uint16_t PassBlanks(uint16_t p) {
    for (uint32_t n = 0; out_.At(p) == ' ' && n < 0x10000; ++n) p = uint16_t(p + 1);
    return p;
  }

  const CompileOptions& options_;
  CodeWriter& out_;
  bool ended_ = false;
};

}  // namespace

void CompileStatements(uint16_t position, const CompileOptions& options, CodeWriter& out) {
  StatementCompiler(options, out).Statements(position);
}

}  // namespace lum::compiler
