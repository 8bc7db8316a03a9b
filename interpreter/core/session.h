#pragma once
// Start-up, cold start, warm start and the exit to DOS: the life of one
// lumbasic process on its virtual PC.
#include <string>

#include "interpreter/core/interpreter.h"

namespace lum {

struct NamedProgram;

// The start-up sequence up to and including the cold start, then the
// immediate loop. `command_tail` is what DOS hands the program (PSP:0081);
// `program`, when the command line names one, is loaded and run at the cold
// start (interpreter/command_line/named_program.h). Returns the process's
// return code when it does not end by pc::ProcessExit (1 when memory is
// short).
int RunLumBasic(Interpreter& in, const std::string& command_tail, const NamedProgram* program = nullptr);

// The two halves of it that come before the prompt, for callers that run
// lines of their own: the start-up sequence (memory blocks, code image,
// interrupt hooks; false after printing "Not enough memory"), and the
// Workspace pointers and empty program the cold start sets.
bool StartUp(Interpreter& in);
void ResetForColdStart(Interpreter& in);

}  // namespace lum
