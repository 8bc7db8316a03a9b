#pragma once
// Jumps to a line by its number, shared by GOTO, GOSUB, ON, IF and ELSE.
#include <cstdint>

#include "interpreter/core/errors.h"
#include "interpreter/core/generation_check.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"

namespace lum {

// JumpTarget's end for a walk that goes on from `line` near the end of the
// Workspace.
uint16_t JumpTargetFrom(Interpreter& in, uint32_t line, uint16_t n);

// The line a jump to line n enters: "No such line" unless a line has
// exactly that number (FindLine's answer); the end marker, when the walk
// ends there on 65535, ends the program. An empty program (the end marker
// at PAGE) has no line at all, not even 65535; that is looked at only where
// the walk ends on a marker.
[[gnu::always_inline]] inline uint16_t JumpTarget(Interpreter& in, uint16_t n) {
  const uint8_t* base = in.ws.base();
  const uint8_t* const page = base + in.ws.page();
  const uint8_t* at = page;
  if (!WalkLineBlocks(base, at, n)) return JumpTargetFrom(in, uint32_t(at - base), n);
  if (NumberAtHead(at) != n) RaiseErrorNumber(err::kNoSuchLine);
  if (*at == 0) {
    if (at == page) RaiseErrorNumber(err::kNoSuchLine);
    EndProgram(in);
  }
  if (generation_check::On()) [[unlikely]] generation_check::LineFound(in, n, uint16_t(at - base));
  return uint16_t(at - base);
}

// Enters line n from its start (TRACE reports it). Inline, and without calls
// on its usual way: every jump comes here.
[[gnu::always_inline]] inline void JumpToLine(Interpreter& in, uint16_t n) {
  EnterLine(in, in.ws.base(), JumpTarget(in, n));
}

// GOTO at the position: the target factor, the end of the statement, the jump.
void GotoHere(Interpreter& in);

// After THEN or ELSE: a line number jumps there, anything else runs on.
inline void ContinueAtBranch(Interpreter& in) {
  if (SkipSpaces(in) == token::kLineNumber) GotoHere(in);
}

}  // namespace lum
