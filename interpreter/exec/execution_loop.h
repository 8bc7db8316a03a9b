#pragma once
// The statement loop. The execution state is one Workspace address,
// in.position, into tokenised text. A statement handler is entered with the
// position on the first non-blank byte after its keyword and simply returns
// with the position after its statement; the loop carries on from there.
//
// How a handler moves elsewhere:
//   - to continue inside a line (RETURN, NEXT, ENDPROC, ...): set in.position
//     and return;
//   - to enter a line from its start (GOTO and its kin): StartLine(in, line)
//     and return (TRACE reports it; the end marker ends the program);
//   - to end the program (END, STOP, the end marker): EndProgram, which
//     throws WarmStart (interpreter/core/warm_start.h) back to the prompt;
//   - errors are thrown as BasicError and reach the error entry.
#include <array>
#include <cstdint>
#include <cstring>

#include "interpreter/core/interpreter.h"

namespace lum {

// Runs statements from in.position. It returns only when a "=" statement has
// returned from a function (the evaluator calls it recursively for FN, after
// pushing the FnFrame); END, STOP and errors leave by exception.
void RunStatements(Interpreter& in);

// ELSE, "*", the extension prefix and any other byte that is not a
// statement token, a line's end or "=", at p: what the statement loop does
// with a statement that begins with byte b there.
void RunOtherStatement(Interpreter& in, uint16_t p, uint8_t b);

// The "=" statement: return from FN (the procedures code defines it). On
// return the result registers hold the function's result and in.position is
// the FN's return position.
void StatementFunctionReturn(Interpreter& in);

// END: closes every file when a program line was running, then back to the prompt.
[[noreturn]] void EndProgram(Interpreter& in);
// StartLine's way when TRACE is on: TRACE's report of entering the line at
// `line` when its number is within the trace limit, then the line's text.
void StartTracedLine(Interpreter& in, uint16_t line);

// StartLine for a line known not to be the end marker. Gives the position
// it has set.
inline uint16_t EnterLine(Interpreter& in, const uint8_t* base, uint16_t line) {
  uint16_t trace;
  std::memcpy(&trace, base + ws::kTraceLimit, 2);  // a fixed word, low byte first as the host keeps it
  if (trace != 0) {
    StartTracedLine(in, line);
    return in.position;
  }
  in.position = uint16_t(line + 3);
  return in.position;
}
// Enters the line whose length byte is at `line`: TRACE output, then the
// position is the first byte of its text. The end marker (length 0) ends the
// program as END does. Inline: every line end and every jump comes here;
// its usual way calls nothing, so that its callers need no frame for it.
// Gives the position it has set.
inline uint16_t StartLine(Interpreter& in, const uint8_t* base, uint16_t line) {
  if (base[line] == 0) EndProgram(in);
  return EnterLine(in, base, line);
}
// The same, for a caller that holds no Workspace base of its own.
inline void StartLine(Interpreter& in, uint16_t line) { StartLine(in, in.ws.base(), line); }
// REM, DATA, DEF, ELSE: skip to the next CR and start the line after it.
void SkipRestOfLine(Interpreter& in);

// ":", CR or ELSE: where a statement ends. A table, so that the test is one
// load wherever a statement's end is looked for.
inline constexpr std::array<bool, 256> kStatementEndBytes = [] {
  std::array<bool, 256> ends{};
  ends[':'] = ends[0x0D] = ends[0x8B] = true;
  return ends;
}();
constexpr bool IsStatementEnd(uint8_t b) { return kStatementEndBytes[b]; }
// Skips blanks; true when the statement ends here.
bool AtStatementEnd(Interpreter& in);
// Skips blanks; "Syntax error" unless the statement ends here.
void ExpectStatementEnd(Interpreter& in);

// The first line from `start` (a line's length byte) whose text begins with
// `token`: the position of that token, or not found with the position of the
// byte before the end marker.
struct TokenLine {
  bool found;
  uint16_t position;
};
TokenLine TokenLineSearch(const Interpreter& in, uint8_t token, uint16_t start);

// RUN from the first line: stack emptied, RandomState re-seeded, variables
// cleared, ON ERROR off, DATA pointer reset, LineStart at PAGE. Does not run
// the statements: the caller's loop goes on at the new position.
void RunProgram(Interpreter& in);
// CHAIN's file side: load the program named in the StringAccumulator (CR
// ended) into PAGE, with its checks and errors. Provided by the program-file
// code; CHAIN then runs it with RunProgram.
void LoadProgramForChain(Interpreter& in);

// The star-command interpreter (the star-command code defines it): the
// command text at Workspace `text`, ended by CR. Used by "*" statements,
// OSCLI and the machine-code entry.
void ExecuteOsCommand(Interpreter& in, uint16_t text);

// Executes the tokenised text at `position` as the top level (an immediate
// line, a program started by RUN or from the command line): errors go through
// the error entry (ON ERROR continues here), END and STOP and untrapped errors
// return to the caller, which warm-starts.
void ExecuteTopLevel(Interpreter& in, uint16_t position);

}  // namespace lum
