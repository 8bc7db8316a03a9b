#pragma once
// lumbasic --list and --tokenise as commands: the file read, converted, and
// written to standard output or (-o) replaced whole; problems on standard
// error. Returns the exit status: 0 done, 1 failed, 2 a usage error.
#include "interpreter/command_line/options.h"

namespace lum {

int RunConversion(const CommandLine& line);

}  // namespace lum
