#pragma once
// lumbasic's command line, read with getopt_long: options first, then the
// program and the arguments that belong to it (options stop at the program's
// name, so a script's own "-x" reaches the script). --list and --tokenise
// take their options on either side of the file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lum {

enum class CommandMode : uint8_t { kRun, kHelp, kVersion, kList, kTokenise };

struct CommandLine {
  CommandMode mode = CommandMode::kRun;
  std::vector<std::string> operands;  // the program and its arguments (kRun), or the one input file
  std::string output;                 // -o FILE of --tokenise; empty: standard output
  uint8_t listo = 1;                  // --listo of --list: the plain listing
  bool exit_status = false;
};

struct CommandLineResult {
  std::optional<CommandLine> line;
  std::string problem;  // when there is no line: what is wrong, in one line
};

// `argv` as main has it. Nothing is printed: every problem (getopt's own
// included) is returned.
CommandLineResult ParseCommandLine(int argc, char** argv);

}  // namespace lum
