#pragma once
// The prompt: the warm start's steps, then one typed line after another;
// a line with a number is stored, any other is executed at once.
#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"

namespace lum {

// The steps of a warm start: printer-only output off, stack emptied, the
// prompt printed, the options byte's high nibble forced to 0011, ON ERROR
// and StatementPosition cleared.
void WarmStartSteps(Interpreter& in);

// Reads, stores or executes lines until the interpreter exits (the exit to
// DOS and the end of piped input leave by exception).
[[noreturn]] void ImmediateLoop(Interpreter& in);

// Reports an error raised outside running statements (or while reporting)
// through the error entry; never traps it.
void ReportError(Interpreter& in, const BasicError& error);

}  // namespace lum
