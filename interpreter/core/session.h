#pragma once
// Start-up, cold start, warm start and the exit to DOS: the life of one
// lumbasic process on its virtual PC.
#include <string>

#include "interpreter/core/interpreter.h"

namespace lum {

// The start-up sequence up to and including the cold start, then the
// immediate loop. Returns the process's return code (28 for BYE and for the
// end of piped input, 1 when memory is short).
int RunLumBasic(Interpreter& in, const std::string& command_tail);

}  // namespace lum
