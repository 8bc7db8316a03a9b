#pragma once
// Leaving the interpreter for DOS (BYE, QUIT, SYSTEM, *BYE, *DOS, the end of
// piped input): thrown out to RunLumBasic, which writes out the channels,
// restores the hooked vectors and returns the code.
#include "interpreter/core/interpreter.h"

namespace lum {

constexpr int kExitCode = 28;

struct ExitToDos {
  int code = kExitCode;
};

[[noreturn]] inline void ExitInterpreter(Interpreter&) { throw ExitToDos{}; }

}  // namespace lum
