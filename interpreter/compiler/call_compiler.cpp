// PROC and FN calls written down (vm/call_site.h): the site's slots, the
// frame and the definition (kCallEnter), each actual compiled where it
// stands and pushed for its formal (kPushActual), then the body (kProcBody,
// kFnBody). What the compiler cannot follow, it leaves to the handler.
#include <cstring>

#include "interpreter/compiler/expression_compiler.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/vm/call_site.h"

namespace lum::compiler {

namespace {

constexpr unsigned kMostActuals = 255;

}  // namespace

bool ExpressionCompiler::CallActuals(uint16_t list, uint32_t site, unsigned& actuals, uint16_t& call_return) {
  actuals = 0;
  if (At(list) != '(') {
    p_ = list;
    SkipSpaces();
    call_return = p_;
    return true;
  }
  p_ = uint16_t(list + 1);
  for (;;) {
    // Each actual is read as the evaluator's entry reads it: its first
    // factor applies the room rule.
    room_checked_ = false;
    Kind kind;
    if (!Expression(kind) || refused_ || ended_ || actuals == kMostActuals) return false;
    Emit(vm::Op::kPushActual, uint8_t(actuals), kind == Kind::kString, site);
    ++actuals;
    const uint8_t b = SkipSpaces();
    p_ = uint16_t(p_ + 1);
    if (b == ')') break;
    if (b != ',') return false;
  }
  call_return = p_;
  return true;
}

bool ExpressionCompiler::ActualsHoldCalls(uint16_t list) {
  if (At(list) != '(') return false;
  unsigned depth = 0;
  for (uint32_t n = 0, p = list; n < 0x10000; ++n, p = uint16_t(p + 1)) {
    const uint8_t b = At(uint16_t(p));
    if (b == kCarriageReturn) return false;
    if (b == kQuote) {
      do p = uint16_t(p + 1);
      while (At(uint16_t(p)) != kQuote && At(uint16_t(p)) != kCarriageReturn && ++n < 0x10000);
    } else if (b == '(') {
      ++depth;
    } else if (b == ')') {
      if (--depth == 0) return false;
    } else if (b == token::kLineNumber) {
      p = uint16_t(p + 3);
    } else if (b == token::kExtension) {
      p = uint16_t(p + 1);
      const uint8_t second = At(uint16_t(p));
      if (second >= kFirstExtensionFunction && second <= kLastExtensionFunction &&
          ExtensionRuleOf(second).form == FunctionForm::kCall) {
        return true;
      }
    } else if (b >= kFirstFunctionToken && b <= kLastFunctionToken && RuleOf(b).form == FunctionForm::kCall) {
      return true;
    }
  }
  return false;
}

bool ExpressionCompiler::CompiledCall(uint8_t keyword, bool string) {
  const uint16_t name = p_;
  if (!IsNameChar(At(name))) return false;
  // The call's name as the catalogue's records keep it: "(" follows it when
  // the call has actuals.
  uint16_t call_end = name;
  while (IsNameChar(At(call_end))) call_end = uint16_t(call_end + 1);
  if (At(call_end) == '$' || At(call_end) == '%') call_end = uint16_t(call_end + 1);

  const CodeWriter::Mark mark = out_.mark();
  const uint8_t registers = registers_;
  const bool room_checked = room_checked_;
  const auto take_back = [&] {
    out_.Rewind(mark);
    registers_ = registers;
    room_checked_ = room_checked;
    refused_ = ended_ = false;
    p_ = name;
  };
  // Actuals that hold a call of their own are the handler's: such a call
  // may find the text changed when it returns, and go on from the text as
  // it is then, which a call written down cannot follow.
  if (ActualsHoldCalls(call_end)) return false;
  unsigned actuals = 0;
  uint16_t call_return = 0;
  const uint8_t frame = NewRegister();
  if (refused_) {
    take_back();
    return false;
  }
  const uint32_t site = out_.LineSlot();
  out_.LineSlot();  // the definition found for it
  out_.LineSlot();  // the body's unit
  const size_t enter = out_.count();
  Emit(vm::Op::kCallEnter, frame, 0, site);
  if (!CallActuals(call_end, site, actuals, call_return)) {
    take_back();
    return false;
  }
  p_ = call_return;
  SkipSpaces();
  const uint16_t end = p_;
  const uint32_t formals = actuals == 0 ? site : out_.LineSlot();
  for (unsigned k = 1; k < actuals; ++k) out_.LineSlot();
  const size_t body = out_.count();
  if (nesting_ > 0xFFFF || body - enter > 0xFFFF || !out_.fits()) {
    take_back();
    return false;
  }
  vm::CallSite known{};
  known.name = name;
  known.call_end = call_end;
  known.call_return = call_return;
  known.end = end;
  known.nesting = uint16_t(nesting_);
  known.formals = uint16_t(2 * (formals - site));
  known.keyword = keyword;
  known.actuals = uint8_t(actuals);
  known.string = string;
  vm::LineSlot cells;
  std::memcpy(&cells, &known, sizeof cells);
  out_.FillSlot(site, cells);
  out_.Patch(enter, {vm::Op::kCallEnter, frame, uint16_t(body - enter), site});
  Emit(keyword == token::kProc ? vm::Op::kProcBody : vm::Op::kFnBody, frame, 0, site);
  ++calls_written_;
  ReleaseRegister(frame);
  p_ = keyword == token::kProc ? call_return : end;
  return true;
}

}  // namespace lum::compiler
