#pragma once
// Jumps to a line by its number, shared by GOTO, GOSUB, ON, IF and ELSE.
#include <cstdint>

#include "interpreter/core/interpreter.h"

namespace lum {

// Enters line n from its start (TRACE reports it); "No such line" unless a
// line has exactly that number.
void JumpToLine(Interpreter& in, uint16_t n);

// GOTO at the position: the target factor, the end of the statement, the jump.
void GotoHere(Interpreter& in);

// After THEN or ELSE: a line number jumps there, anything else runs on.
void ContinueAtBranch(Interpreter& in);

}  // namespace lum
