// Line entry, OLD and the program check as commands: on a malformed
// program they print "Bad program", empty it and warm-start.
#include "interpreter/core/console.h"
#include "interpreter/core/generation_check.h"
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

namespace {

// What line entry learnt of the program still holds: nothing in [PAGE, TOP)
// and neither PAGE nor TOP has changed since (every such change moves the
// text generation, while the workspace is steady).
std::optional<EntryHint> KnownEntry(const Interpreter& in) {
  const Interpreter::KnownProgram& known = in.known_program;
  if (!in.funnel.Steady() || known.funnel != in.funnel.serial() || known.text != in.funnel.text()) return std::nullopt;
  if (generation_check::On()) generation_check::ProgramTop(in, MeasureProgram(in.ws));
  return EntryHint{known.entry_position, known.entry_number};
}

}  // namespace

// A program checked once stays whole through every line entered: the walk
// over all its lines is made again only after something else changed it.
void StoreLine(Interpreter& in, uint16_t n, std::span<const uint8_t> text) {
  const std::optional<EntryHint> known = KnownEntry(in);
  if (!known) CheckProgram(in);
  // The old line may be gone when the new one finds no room: told all the same.
  struct TellFunnel {
    WriteFunnel& funnel;
    ~TellFunnel() { funnel.ProgramChanged(); }
  };
  EntryHint next;
  {
    TellFunnel tell{in.funnel};
    next = PutLine(in.ws, n, text, in.stack_top, known);
  }
  if (!text.empty()) {
    SealMarker(in.ws);
    in.funnel.ProgramChanged();
    in.funnel.VariablesCleared();
  }
  in.known_program = {in.funnel.serial(), in.funnel.text(), next.position, next.number};
}

void Old(Interpreter& in) {
  if (!RecoverFirstLine(in.ws)) ReportBadProgram(in);
  SealProgram(in);
}

}  // namespace lum
