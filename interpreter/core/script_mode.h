#pragma once
// The host-side way a run ends (see ScriptMode): the return code a script
// can test, and one line on standard error for each failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"

namespace lum {

// DOS's return code of every exit: BYE, *BYE, the end of piped input.
constexpr int kExitCode = 28;
constexpr int kScriptSuccess = 0;
constexpr int kScriptFailure = 1;

// The process's return code when it leaves now.
int ExitCodeOf(const Interpreter& in);

// An untrapped error has just been reported at `line` (0 outside a
// program), or a failure that has a message of its own ("Bad program", a
// listing line that cannot be stored).
void NoteUntrappedError(Interpreter& in, const BasicError& error, uint16_t line);
void NoteFailure(Interpreter& in, const std::string& text);
// A line of the program's listing that could not be stored, told as
// "NAME:LINE: text" (LINE counted in the file from 1), as compilers tell
// theirs; every other failure as "lumbasic: NAME: text".
void NoteListingProblem(Interpreter& in, size_t file_line, const std::string& text);

}  // namespace lum
