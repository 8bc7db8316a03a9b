// The statement loop, followed through the text: per statement its
// position and the poll point, the blanks and colons passed, then the first
// byte decides what the statement is.
#include "interpreter/compiler/statement_compiler.h"

#include "interpreter/core/tokens.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/text_scan.h"

namespace lum::compiler {

namespace {

using vm::Instruction;
using vm::Op;

// Blanks and colons, as the loop passes them: at most a lap of the segment.
uint16_t PassSeparators(const Workspace& ws, uint16_t p) {
  for (uint32_t n = 0; (ws.Byte(p) == ' ' || ws.Byte(p) == ':') && n < 0x10000; ++n) p = uint16_t(p + 1);
  return p;
}

uint16_t PassBlanks(const Workspace& ws, uint16_t p) {
  for (uint32_t n = 0; ws.Byte(p) == ' ' && n < 0x10000; ++n) p = uint16_t(p + 1);
  return p;
}

}  // namespace

uint32_t CompileStatements(const Workspace& ws, uint16_t position, UnitBuilder& out) {
  out.Emit({Op::kStatement, 0, position, 0});
  const uint16_t p = PassSeparators(ws, position);
  const uint8_t b = ws.Byte(p);
  uint16_t last = p;  // the last byte looked at
  if (b == kCarriageReturn) {
    out.Emit({Op::kLineEnd, 0, uint16_t(p + 1), 0});
  } else if (b >= kFirstStatementToken && b != token::kExtension) {
    // The handler starts after the blanks that follow its token.
    last = PassBlanks(ws, uint16_t(p + 1));
    out.Emit({Op::kHandOff, b, last, 0});
  } else if (b == '=') {
    out.Emit({Op::kFunctionReturn, 0, uint16_t(p + 1), 0});
  } else if (b == token::kExtension || b == token::kElse || b == '*') {
    out.Emit({Op::kOther, b, p, 0});
  } else {
    // A name, "@", "?", "!", "$", or a byte no statement starts with: the
    // assignment reports those.
    out.Emit({Op::kAssign, 0, p, 0});
  }
  return last >= position ? uint32_t(last - position) + 1 : 0;
}

}  // namespace lum::compiler
