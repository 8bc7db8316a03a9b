// The statements that start, stop and steer a program run: RUN, CHAIN, END,
// STOP, TRACE, the skipped texts REM, DATA and DEF, OSCLI and the exit.
#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/exit_to_dos.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/token_printer.h"
#include "interpreter/core/tokens.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/statements.h"

namespace lum {

namespace {

// The string expression of RUN, CHAIN and OSCLI, ended by CR in the accumulator.
void EvaluateCommandText(Interpreter& in) {
  EvaluateString(in);
  StringAccumulator(in)[in.string_length] = 0x0D;
}

void ChainProgram(Interpreter& in) {
  EvaluateCommandText(in);
  ResetProgramStack(in);
  LoadProgramForChain(in);
  RunProgram(in);
}

}  // namespace

void StatementRun(Interpreter& in) {
  if (AtStatementEnd(in)) {
    RunProgram(in);
  } else {
    ChainProgram(in);
  }
}

void StatementChain(Interpreter& in) { ChainProgram(in); }

void StatementEnd(Interpreter& in) { EndProgram(in); }

void StatementStop(Interpreter& in) {
  NewLine(in);
  PrintToken(in, token::kStop);
  const uint16_t line = LineOfPosition(in.ws, in.ws.Word(ws::kStatementPosition));
  if (line != 0) {
    PrintMessage(in, Msg::AtLine);
    PrintNumber(in, line);
  }
  NewLine(in);
  RequestWarmStart();
}

void StatementTrace(Interpreter& in) {
  const uint8_t b = SkipSpaces(in);
  uint16_t limit;
  if (b == token::kOn) {
    ++in.position;
    limit = 0xFFFF;
  } else if (b == token::kOff) {
    ++in.position;
    limit = 0;
  } else {
    // Only lines below n are reported.
    limit = uint16_t(EvaluateInteger(in) - 1);
  }
  in.ws.SetWord(ws::kTraceLimit, limit);
}

void StatementRem(Interpreter& in) { SkipRestOfLine(in); }
void StatementData(Interpreter& in) { SkipRestOfLine(in); }
void StatementDef(Interpreter& in) { SkipRestOfLine(in); }

void StatementOscli(Interpreter& in) {
  EvaluateCommandText(in);
  ExecuteOsCommand(in, ws::kStringAccumulator);
}

void StatementBye(Interpreter& in) { ExitInterpreter(in); }

}  // namespace lum
