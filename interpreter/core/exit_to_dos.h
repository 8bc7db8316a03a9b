#pragma once
// Leaving the interpreter for DOS: BYE, QUIT, SYSTEM, *BYE, *DOS, the
// OsVectorTable's exit entry and the end of piped input. The channels are
// written out first (nothing buffered is lost), the hooked vectors are
// restored, and DOS function 4Ch ends the process with return code 28, or
// the script's code in a host-side mode (pc::ProcessExit carries it out to
// main).
#include "interpreter/core/interpreter.h"
#include "interpreter/core/script_mode.h"

namespace lum {

[[noreturn]] void ExitInterpreter(Interpreter& in);

}  // namespace lum
