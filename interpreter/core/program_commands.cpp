// Line entry, OLD and the program check as commands: on a malformed
// program they print "Bad program", empty it and warm-start.
#include "interpreter/core/console.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/script_mode.h"
#include "interpreter/core/warm_start.h"

namespace lum {

void ClearVariables(Interpreter& in) {
  ClearVariables(in.ws);
  in.funnel.VariablesCleared();
}

void New(Interpreter& in) {
  New(in.ws);
  in.funnel.ProgramChanged();
  in.funnel.VariablesCleared();
}

void SetPage(Interpreter& in, uint16_t page) {
  in.ws.SetWord(ws::kPage, page);
  in.funnel.ProgramChanged();
}

void ReportBadProgram(Interpreter& in) {
  PrintMessage(in, Msg::BadProgram);
  NewLine(in);
  NoteFailure(in, MessageText(MessageOffset(Msg::BadProgram)));
  New(in);
  RequestWarmStart();
}

void CheckProgram(Interpreter& in) {
  const std::optional<uint16_t> top = MeasureProgram(in.ws);
  if (!top) ReportBadProgram(in);
  in.ws.SetWord(ws::kTop, *top);
  in.funnel.ProgramChanged();
}

void SealProgram(Interpreter& in) {
  CheckProgram(in);
  SealMarker(in.ws);
  in.funnel.ProgramChanged();
  in.funnel.VariablesCleared();
}

void StoreLine(Interpreter& in, uint16_t n, std::span<const uint8_t> text) {
  CheckProgram(in);
  PutLine(in.ws, n, text, in.stack_top);
  in.funnel.ProgramChanged();
  if (!text.empty()) SealProgram(in);
}

void Old(Interpreter& in) {
  if (!RecoverFirstLine(in.ws)) ReportBadProgram(in);
  SealProgram(in);
}

}  // namespace lum
