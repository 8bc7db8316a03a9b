// PRINT and LPRINT: items, separators and specials, numbers in the fields
// of @%; and PRINT#, which writes values in record form to a channel.
#include "interpreter/core/console.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/exec/channel_records.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/print_specials.h"
#include "interpreter/exec/statements.h"

namespace lum {

namespace {

struct PrintState {
  uint8_t field_width;
  bool no_newline = false;
  bool hexadecimal = false;
};

void PrintText(Interpreter& in, const uint8_t* text, unsigned length) {
  for (unsigned i = 0; i < length; ++i) PrintChar(in, text[i]);
}

// A number is right-aligned in the current field; a longer text is never cut.
void PrintNumberItem(Interpreter& in, const PrintState& state) {
  const uint32_t format = in.ws.Dword(ws::kAtPercent);
  uint8_t text[kFormattedNumberMax];
  const int length = state.hexadecimal ? FormatHex(uint32_t(RealToInteger(in.number)), text)
                                       : FormatNumber(in.number, format, text);
  if (length < state.field_width) PrintSpaces(in, state.field_width - length);
  PrintText(in, text, unsigned(length));
}

// "," moves to the next multiple of @%'s field width, unless the line is at
// its start or already on a stop.
void Tabulate(Interpreter& in, PrintState& state) {
  const uint8_t width = in.ws.Byte(ws::kAtPercent);
  const uint8_t count = in.ws.Byte(ws::kCount);
  if (width != 0 && count != 0 && count % width != 0) PrintSpaces(in, width - count % width);
  state = PrintState{width};
}

void PrintItems(Interpreter& in) {
  PrintState state{in.ws.Byte(ws::kAtPercent)};
  while (!IsStatementEnd(SkipSpaces(in))) {
    state.no_newline = false;
    switch (in.ws.Byte(in.position)) {
      case '~':
        ++in.position;
        state.hexadecimal = true;
        break;
      case ';':
        ++in.position;
        state.no_newline = true;
        state.hexadecimal = false;
        state.field_width = 0;
        break;
      case ',':
        ++in.position;
        Tabulate(in, state);
        break;
      default:
        if (TryPrintSpecial(in)) break;
        if (EvaluateExpression(in) == ValueType::String) {
          PrintText(in, StringAccumulator(in), in.string_length);
        } else {
          PrintNumberItem(in, state);
        }
    }
  }
  if (!state.no_newline) NewLine(in);
}

}  // namespace

void StatementPrint(Interpreter& in) {
  if (in.ws.Byte(in.position) == '#') {
    PrintToChannel(in);
    return;
  }
  PrintItems(in);
}

// The printer-only switch sends every counted character to the printer for
// the length of the statement; an error on the way is cleared by the error
// handler.
void StatementLprint(Interpreter& in) {
  in.ws.SetWord(ws::kPrinterOnly, 0xFFFF);
  PrintItems(in);
  in.ws.SetWord(ws::kPrinterOnly, 0);
}

}  // namespace lum
