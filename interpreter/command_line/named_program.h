#pragma once
// The program named on the command line, as the cold start loads it. A
// tokenised image goes the DOS way: it is loaded as CHAIN loads one, run,
// and the prompt follows. A listing is a script: it is entered line by
// line, run, and its end ends the process with a code a script can test
// (so does any program with --exit-status).
#include <optional>
#include <string>
#include <vector>

#include "interpreter/core/interpreter.h"

namespace lum {

struct NamedProgram {
  std::string name;                           // as typed on the command line
  std::optional<std::vector<uint8_t>> bytes;  // the host file's, when one was found
  bool exit_status = false;                   // --exit-status
  bool input_piped = false;                   // standard input is not a terminal
};

// Loads the program into PAGE, choosing the way the process ends. Without
// host bytes the name is a DOS name, found as CHAIN finds one (drive C:,
// the default extension); its errors are raised as CHAIN's are. A listing
// with lines that cannot be stored has them told on standard error, and the
// process ends with 1 before anything runs.
void LoadNamedProgram(Interpreter& in, const NamedProgram& program);

}  // namespace lum
