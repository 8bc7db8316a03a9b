// The error entry. ON ERROR traps every error but 0; an untrapped one is
// reported as CR LF, the message, " at line n" in a program, CR LF.
#include "interpreter/core/error_entry.h"

#include "interpreter/core/console.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/script_mode.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/services/channels.h"

namespace lum {

namespace {

// Escape also ends *SPOOL and *EXEC, and closes every channel, before the
// report's last newline, so nothing more goes to a closed spool file.
void EndRedirection(Interpreter& in) {
  in.ws.SetWord(ws::kSpoolChannel, 0);
  in.ws.SetWord(ws::kExecChannel, 0);
  CloseChannel(in, 0);
}

void Report(Interpreter& in, const BasicError& error, uint16_t line) {
  const Workspace& ws = in.ws;
  ws.SetWord(ws::kAutoLine, 0);
  ws.SetWord(ws::kTraceLimit, 0);
  ws.SetByte(ws::kStarOpt, 1);
  NewLine(in);
  PrintMessage(in, error.message);
  if (line != 0) {
    PrintMessage(in, Msg::AtLine);
    PrintNumber(in, line);
  }
  if (error.number == err::kEscape) EndRedirection(in);
  NewLine(in);
  NoteUntrappedError(in, error, line);
}

}  // namespace

std::optional<uint16_t> EnterError(Interpreter& in, const BasicError& error) {
  const Workspace& ws = in.ws;
  ws.SetWord(ws::kPrinterOnly, 0);
  ws.SetWord(ws::kPrinterEcho, 0);
  ws.SetWord(ws::kLastMessage, error.message);
  ResetProgramStack(in);
  in.factor_depth = 0;  // the evaluation the error abandoned
  ws.SetByte(ws::kErr, error.number);
  const uint16_t line = LineOfPosition(ws, ws.Word(ws::kStatementPosition));
  ws.SetWord(ws::kErl, line);
  const uint16_t handler = ws.Word(ws::kOnErrorPosition);
  if (error.number != err::kNoRoom && handler != 0) return handler;
  Report(in, error, line);
  return std::nullopt;
}

}  // namespace lum
