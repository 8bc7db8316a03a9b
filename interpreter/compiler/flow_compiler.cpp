#include "interpreter/compiler/flow_compiler.h"

#include "interpreter/compiler/expression_compiler.h"
#include "interpreter/core/tokens.h"

namespace lum::compiler {

namespace {

using vm::Op;
using Written = FlowStatement::Written;

FlowStatement Leaves() { return {Written::kLeaves, 0, 0}; }

// What an expression compiler came to, once the statement is written to `end`.
FlowStatement Verdict(const ExpressionCompiler& x, uint16_t end) {
  if (x.refused()) return {Written::kRefused, 0, x.most_nesting()};
  if (x.ended()) return {Written::kLeaves, 0, x.most_nesting()};
  return {Written::kGoesOn, end, x.most_nesting()};
}

// ENDPROC, ENDWHILE: a frame popped; the handler reads no further.
FlowStatement PopFrame(CodeWriter& out, Op op) {
  out.Emit({op, 0, 0, out.LineSlot()});
  return Leaves();
}

FlowStatement Until(CodeWriter& out, uint16_t at, bool strict_names) {
  out.Emit({Op::kUntilCheck, 0, 0, 0});
  ExpressionCompiler x(out, at, strict_names);
  x.RoomUnchecked();
  if (!x.Integer()) return Verdict(x, 0);
  out.Emit({Op::kUntil, 0, 0, out.LineSlot()});
  return Verdict(x, x.position());
}

// The WhileFrame holds the position of the prefix, kept as its distance back
// from the condition's end (a condition too long for that is the handler's).
FlowStatement While(CodeWriter& out, uint16_t prefix, uint16_t at, bool strict_names) {
  ExpressionCompiler x(out, at, strict_names);
  x.RoomUnchecked();
  if (!x.Integer()) return Verdict(x, 0);
  const uint16_t after = x.position();
  const uint16_t back = uint16_t(after - prefix);
  if (back > 0xFF) return {Written::kRefused, 0, x.most_nesting()};
  out.Emit({Op::kWhile, uint8_t(back), after, out.LineSlot()});
  return Verdict(x, after);
}

// LOCAL: every target saved, then every target cleared, each found again
// for the second pass as the handler finds it.
FlowStatement Local(CodeWriter& out, uint16_t at, bool strict_names) {
  out.Emit({Op::kLocalCheck, 0, 0, 0});
  ExpressionCompiler x(out, at, strict_names);
  uint16_t end = at;
  for (const Op pass : {Op::kLocalSave, Op::kLocalClear}) {
    x.set_position(at);
    for (;;) {
      x.SkipSpaces();
      Kind kind;
      if (!x.Target(kind)) return Verdict(x, 0);
      out.Emit({pass, 0, 0, 0});
      if (x.SkipSpaces() != ',') break;
      x.set_position(uint16_t(x.position() + 1));
    }
    end = x.position();
  }
  return Verdict(x, end);
}

}  // namespace

FlowStatement CompileFlowStatement(CodeWriter& out, unsigned statement, uint16_t first, uint16_t at,
                                   bool strict_names) {
  switch (statement) {
    case token::kEndproc: return PopFrame(out, Op::kEndproc);
    case kExtensionStatement + token::ext::kEndwhile: return PopFrame(out, Op::kEndwhile);
    case token::kRepeat:
      // The loop goes on where the handler leaves the position: after the blanks.
      out.Emit({Op::kPushRepeat, 0, at, 0});
      return {Written::kGoesOn, at, 0};
    case token::kUntil: return Until(out, at, strict_names);
    case kExtensionStatement + token::ext::kWhile: return While(out, first, at, strict_names);
    case token::kLocal: return Local(out, at, strict_names);
    default: return {};
  }
}

FlowStatement CompileFunctionReturn(CodeWriter& out, uint16_t at, bool strict_names) {
  ExpressionCompiler x(out, at, strict_names);
  x.RoomUnchecked();
  Kind kind;
  if (!x.Expression(kind)) return Verdict(x, 0);
  out.Emit({Op::kReturnValue, uint8_t(kind == Kind::kString), 0, 0});
  const FlowStatement written = Verdict(x, 0);
  return written.written == Written::kGoesOn ? FlowStatement{Written::kLeaves, 0, written.nesting} : written;
}

}  // namespace lum::compiler
