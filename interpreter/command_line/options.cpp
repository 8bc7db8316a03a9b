/*
 * Walks argv with getopt and builds up a CommandLine. The scan's place is held in getopt's globals
 * optind and optarg, so two parses must not overlap. The mode, kRun until an option changes it,
 * decides whether an operand ends the scan. Checks that need the whole line wait for CheckOperands
 * after the loop, since the options may come in either order.
 */
#include "interpreter/command_line/options.h"

#include <cstring>

#include "platform/host/option_reader.h"

namespace lum {
namespace {

// Starts above every character code, so no value can be taken for a short option's letter, '?' or
// ':'.
enum LongOnly : int { kListOption = 256, kTokeniseOption, kListoOption, kExitStatusOption };

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"list", no_argument, nullptr, kListOption},
    {"listo", required_argument, nullptr, kListoOption},
    {"tokenise", no_argument, nullptr, kTokeniseOption},
    {"tokenize", no_argument, nullptr, kTokeniseOption},
    {"output", required_argument, nullptr, 'o'},
    {"exit-status", no_argument, nullptr, kExitStatusOption},
    {nullptr, 0, nullptr, 0},
};
// "+": options end at the first operand (the program's own arguments follow
// it); ":": a missing argument is told apart from an unknown option.
constexpr const char* kShortOptions = "+:hVo:";
constexpr int kLargestListo = 15;

CommandLineResult Problem(std::string text) { return {std::nullopt, std::move(text)}; }

// strtol's end pointer rejects "" and "7x"; a number too large for a long comes back as its limit
// and fails the range test. `listo` is written only on success.
bool ReadListo(const char* text, uint8_t& listo) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > kLargestListo) return false;
  listo = uint8_t(value);
  return true;
}

// kRun counts as "not chosen yet". Repeating --list is accepted; --list after --tokenise is not.
bool SetMode(CommandLine& line, CommandMode mode) {
  if (line.mode != CommandMode::kRun && line.mode != mode) return false;
  line.mode = mode;
  return true;
}

// What getopt returned -1 for: the end, an operand, or the operand after "--".
bool AfterDoubleDash(int argc, char** argv) {
  // For "lumbasic --list -- -x", optind is 3 and argv[2] is "--".
  return optind > 1 && optind <= argc && std::strcmp(argv[optind - 1], "--") == 0;
}

std::string CheckOperands(const CommandLine& line, bool listo_given) {
  const bool converting = line.mode == CommandMode::kList || line.mode == CommandMode::kTokenise;
  if (!converting) {
    if (!line.output.empty()) return "-o is for --list and --tokenise";
    if (listo_given) return "--listo is for --list";
    return {};
  }
  if (listo_given && line.mode != CommandMode::kList) return "--listo is for --list";
  if (line.operands.size() != 1)
    return line.mode == CommandMode::kList ? "--list takes one program file" : "--tokenise takes one listing file";
  return {};
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool listo_given = false;
  optind = 0;  // a full restart of getopt's scan
  std::string problem;
  for (;;) {
    const int c = pc::host::NextOption(argc, argv, kShortOptions, kOptions, problem);
    if (c == -1) {
      if (optind >= argc) break;
      // In kRun the first operand is the program, so the rest is taken unread.
      const bool only_operands = AfterDoubleDash(argc, argv) || line.mode == CommandMode::kRun;
      if (only_operands) {
        for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[i]);
        break;
      }
      // Stepping optind past the file lets the scan go on: in "--list a.lum -o out", -o is still
      // read as an option.
      line.operands.emplace_back(argv[optind++]);
      continue;
    }
    switch (c) {
      case 'h': line.mode = CommandMode::kHelp; return {line, {}};
      case 'V': line.mode = CommandMode::kVersion; return {line, {}};
      case kListOption:
      case kTokeniseOption:
        if (!SetMode(line, c == kListOption ? CommandMode::kList : CommandMode::kTokenise))
          return Problem("--list and --tokenise cannot be used together");
        break;
      case kListoOption:
        if (!ReadListo(optarg, line.listo)) return Problem("--listo takes a number from 0 to 15");
        listo_given = true;
        break;
      case 'o':
        // An empty `output` means standard output, so an empty name must be refused here.
        if (*optarg == '\0') return Problem("-o needs a file name");
        line.output = optarg;
        break;
      case kExitStatusOption: line.exit_status = true; break;
      default: return Problem(problem);  // '?' or ':'
    }
  }
  if (problem = CheckOperands(line, listo_given); !problem.empty()) return Problem(problem);
  return {line, {}};
}

}  // namespace lum
