#pragma once
// Jumps to a line by its number, shared by GOTO, GOSUB, ON, IF and ELSE.
#include <cstdint>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/core/program_store.h"
#include "interpreter/exec/execution_loop.h"

namespace lum {

// Enters line n from its start (TRACE reports it); "No such line" unless a
// line has exactly that number. Inline: every jump comes here.
inline void JumpToLine(Interpreter& in, uint16_t n) {
  const LineSearch line = FindLine(in.ws, n);
  if (!line.found) RaiseErrorNumber(err::kNoSuchLine);
  StartLine(in, line.position);
}

// GOTO at the position: the target factor, the end of the statement, the jump.
void GotoHere(Interpreter& in);

// After THEN or ELSE: a line number jumps there, anything else runs on.
void ContinueAtBranch(Interpreter& in);

}  // namespace lum
