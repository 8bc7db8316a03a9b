#pragma once
// Leaving the interpreter for DOS: BYE, QUIT, SYSTEM, *BYE, *DOS, the
// OsVectorTable's exit entry and the end of piped input. The channels are
// written out first (nothing buffered is lost) and the hooked vectors are
// restored; ExitToDos then carries the return code out to RunLumBasic.
#include "interpreter/core/interpreter.h"

namespace lum {

constexpr int kExitCode = 28;

struct ExitToDos {
  int code = kExitCode;
};

[[noreturn]] void ExitInterpreter(Interpreter& in);

}  // namespace lum
