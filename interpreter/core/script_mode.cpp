/*
 * Records failures during a run and later turns them into the process's return code. Nothing here
 * clears the failed flag, so one failure marks the whole run, while the text goes out only when
 * exit codes are in use and a tell callback is set.
 */
#include "interpreter/core/script_mode.h"

#include "interpreter/core/messages.h"

namespace lum {

int ExitCodeOf(const Interpreter& in) {
  if (!in.script.exit_codes) return kExitCode;
  return in.script.failed ? kScriptFailure : kScriptSuccess;
}

namespace {

void Tell(Interpreter& in, const std::string& line) {
  in.script.failed = true;
  if (in.script.exit_codes && in.script.tell) in.script.tell(line);
}

}  // namespace

void NoteFailure(Interpreter& in, const std::string& text) {
  const std::string& name = in.script.program_name;
  Tell(in, "lumbasic: " + (name.empty() ? text : name + ": " + text));
}

void NoteListingProblem(Interpreter& in, size_t file_line, const std::string& text) {
  Tell(in, in.script.program_name + ":" + std::to_string(file_line) + ": " + text);
}

void NoteUntrappedError(Interpreter& in, const BasicError& error, uint16_t line) {
  std::string text = MessageText(error.message);
  if (line != 0) text += " at line " + std::to_string(line);
  text += " (error " + std::to_string(error.number) + ")";
  NoteFailure(in, text);
}

}  // namespace lum
