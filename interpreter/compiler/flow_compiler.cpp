#include "interpreter/compiler/flow_compiler.h"

#include <array>
#include <cstring>

#include "interpreter/compiler/expression_compiler.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/vm/call_site.h"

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
      // A clear that rewrites the text hands the rest of the list to the
      // handler's rule: where this target ends, and where the list ended.
      out.Emit({pass, 0, 0, pass == Op::kLocalClear ? uint32_t(end) << 16 | x.position() : 0});
      if (x.SkipSpaces() != ',') break;
      x.set_position(uint16_t(x.position() + 1));
    }
    end = x.position();
  }
  return Verdict(x, end);
}

uint16_t PassBlanks(CodeWriter& out, uint16_t p) {
  for (uint32_t n = 0; out.At(p) == ' ' && n < 0x10000; ++n) p = uint16_t(p + 1);
  return p;
}

// ON ... GOTO / GOSUB whose targets are all line numbers written in the
// text: each target as the handler finds it (the commas passed by the
// scan, the number decoded), and the statement's end, where a GOSUB
// returns to, the same for every target.
FlowStatement On(const Workspace& ws, CodeWriter& out, uint16_t at, bool strict_names) {
  if (out.At(at) == token::kError) return {};
  ExpressionCompiler x(out, at, strict_names);
  x.RoomUnchecked();
  if (!x.Integer()) return Verdict(x, 0);
  const unsigned nesting = x.most_nesting();
  const uint8_t kind = out.At(x.position());
  if (kind != token::kGoto && kind != token::kGosub) {
    out.Emit({Op::kRaise, err::kOnSyntax, 0, 0});
    return {Written::kLeaves, 0, nesting};
  }
  const uint16_t list = uint16_t(x.position() + 1);
  std::array<uint16_t, 255> numbers;
  unsigned count = 0;
  uint16_t end = 0;
  for (uint16_t p = list;;) {
    const uint16_t target = PassBlanks(out, p);
    // As the handler's scan finds the target: past as many commas.
    const CommaSkip skip = SkipCommas(ws, list, count);
    if (!skip.found || PassBlanks(out, skip.position) != target) return {};
    if (out.At(target) != token::kLineNumber || count == numbers.size()) return {};
    uint8_t bytes[3];
    for (int k = 0; k < 3; ++k) bytes[k] = out.At(uint16_t(target + 1 + k));
    numbers[count++] = DecodeLineNumber(bytes);
    const uint16_t after = PassBlanks(out, uint16_t(target + 4));
    const uint16_t statement_end = FindStatementEnd(ws, after);
    out.At(statement_end);
    if (end != 0 && statement_end != end) return {};
    end = statement_end;
    const uint8_t b = out.At(after);
    if (b != ',') {
      if (!IsStatementEnd(b)) return {};
      break;
    }
    p = uint16_t(after + 1);
  }
  const uint32_t slots = out.LineSlot();
  vm::OnList known{};
  known.after_keyword = list;
  known.statement_end = end;
  vm::LineSlot cells;
  std::memcpy(&cells, &known, sizeof cells);
  out.FillSlot(slots, cells);
  for (unsigned k = 0; k < count; ++k) out.FillSlot(out.LineSlot(), {0, 0, numbers[k], nullptr});
  out.Emit({Op::kOn, uint8_t(kind == token::kGosub), uint16_t(count), slots});
  return {Written::kLeaves, 0, nesting};
}

}  // namespace

FlowStatement CompileFlowStatement(const Workspace& ws, CodeWriter& out, unsigned statement, uint16_t first,
                                   uint16_t at, bool strict_names) {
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
    case token::kOn: return On(ws, out, at, strict_names);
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
