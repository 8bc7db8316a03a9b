#pragma once
// Leaving the interpreter for DOS: BYE, QUIT, SYSTEM, *BYE, *DOS, the
// OsVectorTable's exit entry and the end of piped input. The channels are
// written out first (nothing buffered is lost), the hooked vectors are
// restored, and DOS function 4Ch ends the process with return code 28
// (pc::ProcessExit carries it out to main).
#include "interpreter/core/interpreter.h"

namespace lum {

constexpr int kExitCode = 28;

[[noreturn]] void ExitInterpreter(Interpreter& in);

}  // namespace lum
