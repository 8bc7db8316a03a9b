/*
 * Runs one conversion from the command line: the operand is read whole, listed or tokenised in
 * memory, and only then written out. Nothing is written until the conversion has come back without
 * problems, so a failed run leaves an existing output file alone. Warnings go to standard error
 * but change neither the output nor the exit status.
 */
#include "interpreter/command_line/conversion_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "interpreter/command_line/conversions.h"
#include "interpreter/command_line/file_replacement.h"
#include "interpreter/command_line/program_file.h"
#include "interpreter/command_line/usage.h"

namespace lum {
namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

void Tell(const std::string& name, const ListingProblem& problem) {
  if (problem.file_line == 0) {
    std::fprintf(stderr, "lumbasic: %s: %s\n", name.c_str(), problem.text.c_str());
  } else {
    std::fprintf(stderr, "%s:%zu: %s\n", name.c_str(), problem.file_line, problem.text.c_str());
  }
}

int WriteToStandardOutput(const std::string& bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  // fwrite may leave bytes in the stdio buffer, so a full disk can show up only at the flush. The
  // flush runs even after a short write, and either failure gives kFailed.
  if (std::fflush(stdout) != 0 || !written) {
    std::fprintf(stderr, "lumbasic: standard output: %s\n", std::strerror(errno));
    return kFailed;
  }
  return kDone;
}

}  // namespace

int RunConversion(const CommandLine& line) {
  const std::string& name = line.operands.front();
  const bool listing = line.mode == CommandMode::kList;
  // Checked before the file is read. A listing is text and may go to a terminal, and so may either
  // form to a pipe or to -o.
  if (!listing && line.output.empty() && isatty(STDOUT_FILENO)) {
    std::fputs("lumbasic: a tokenised program is not for a terminal: write it with -o FILE\n", stderr);
    PrintTryHelp(stderr);
    return kUsage;
  }
  std::string problem;
  const std::optional<ProgramFile> file = ReadProgramFile(name, problem);
  if (!file) {
    std::fprintf(stderr, "lumbasic: %s: %s\n", name.c_str(), problem.c_str());
    return kFailed;
  }
  // Part of a listing would convert as if it were the whole program, so it is refused. An image
  // cut short goes on, since LoadImage measures what is there.
  if (file->cut_short && KindOfProgram(file->bytes) == ProgramKind::kListing) {
    std::fprintf(stderr, "lumbasic: %s: too long for a program listing\n", name.c_str());
    return kFailed;
  }
  const Conversion done = listing ? ListProgram(file->bytes, line.listo) : TokeniseProgram(file->bytes);
  for (const ListingProblem& p : done.problems) Tell(name, p);
  if (!done.problems.empty()) return kFailed;
  for (const ListingProblem& w : done.warnings)
    std::fprintf(stderr, "lumbasic: %s: line %zu %s\n", name.c_str(), w.file_line, w.text.c_str());
  if (line.output.empty()) return WriteToStandardOutput(done.output);
  if (const std::string failed = ReplaceFile(line.output, done.output); !failed.empty()) {
    std::fprintf(stderr, "lumbasic: %s: %s\n", line.output.c_str(), failed.c_str());
    return kFailed;
  }
  return kDone;
}

}  // namespace lum
