// The editing commands AUTO, LIST, LISTO, LLIST, DELETE, NEW and OLD. Each
// ends with a warm start, which also ends a running program.
#include "interpreter/core/command_arguments.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/listing.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/statements.h"

namespace lum {
namespace {

constexpr uint16_t kPrinterOnlyOn = 0xFFFF;
constexpr uint16_t kMaxAutoStep = 0xFF;  // the step is kept in one byte

}  // namespace

void StatementAuto(Interpreter& in) {
  const NumberPair pair = ParseNumberPair(in);
  // A step that does not fit its byte would repeat numbers and let each
  // typed line replace the one before it.
  if (pair.step > kMaxAutoStep) RaiseError(in.ws.Byte(in.position), Msg::Silly);
  in.ws.SetWord(ws::kAutoLine, pair.start);
  in.ws.SetByte(ws::kAutoStep, uint8_t(pair.step));
  RequestWarmStart();
}

void StatementList(Interpreter& in) {
  if (in.ws.Byte(in.position) == 'O') {
    ++in.position;
    // The warm start puts the high nibble back to 0011.
    in.ws.SetByte(ws::kOptions, uint8_t(EvaluateInteger(in)));
    in.funnel.OptionsWritten();
    RequestWarmStart();
  }
  ListLines(in, ParseLineRange(in));
  RequestWarmStart();
}

void StatementLlist(Interpreter& in) {
  in.ws.SetWord(ws::kPrinterOnly, kPrinterOnlyOn);
  ListLines(in, ParseLineRange(in));
  in.ws.SetWord(ws::kPrinterOnly, 0);
  RequestWarmStart();
}

void StatementDelete(Interpreter& in) {
  CheckProgram(in);
  const LineRange range = ParseLineRange(in);
  const Workspace& w = in.ws;
  const uint16_t at = FindLine(w, range.first).position;
  for (;;) {
    const uint16_t number = w.Word(uint16_t(at + 1));
    if (w.Byte(at) == 0 || number == 0 || number > range.last) break;
    DeleteLine(w, at);
  }
  in.funnel.ProgramChanged();
  RequestWarmStart();
}

void StatementNew(Interpreter& in) {
  New(in);
  RequestWarmStart();
}

void StatementOld(Interpreter& in) {
  Old(in);
  RequestWarmStart();
}

}  // namespace lum
