// INPUT: prompts, targets and replies typed at the keyboard; and INPUT#,
// which reads values in record form from a channel.
#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/number_reader.h"
#include "interpreter/exec/channel_records.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/immediate_line.h"
#include "interpreter/exec/item_parser.h"
#include "interpreter/exec/print_specials.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

constexpr uint16_t kReplyBufferSize = kLineBufferSize;

// A reply block of our own on the ProgramStack starts on a 256-byte boundary,
// as the line editor's buffers do.
uint16_t ReplyBlockSize(const Interpreter& in) {
  const uint16_t start = uint16_t((in.stack_top - kReplyBufferSize) & 0xFF00);
  return uint16_t(in.stack_top - start);
}

struct InputState {
  uint16_t buffer;
  uint16_t read;
  bool line_mode;
  bool prompted;
};

// The reply buffer is the LineBuffer unless a typed line still runs there.
void NoteReplyWritten(Interpreter& in, const InputState& state) {
  if (state.buffer == ws::kLineBuffer) in.funnel.LineBufferWritten();
}

void MarkExhausted(Interpreter& in, InputState& state) {
  in.ws.SetByte(state.buffer, kCarriageReturn);
  NoteReplyWritten(in, state);
  state.read = state.buffer;
}

// A prompt in quotes, two quotes in a row printing one. No line holds more
// than 255 bytes, so a longer "prompt" is text that has lost its end.
void PrintPrompt(Interpreter& in) {
  uint16_t p = uint16_t(in.position + 1);
  for (unsigned n = 0;; ++n) {
    const uint8_t b = in.ws.Byte(p);
    if (b == kCarriageReturn || n > 255) RaiseErrorNumber(err::kMissingQuote);
    ++p;
    if (b == kQuote) {
      if (in.ws.Byte(p) != kQuote) break;
      ++p;
    }
    PrintChar(in, b);
  }
  in.position = p;
}

void ReadReply(Interpreter& in, InputState& state) {
  if (!state.prompted) {
    PrintChar(in, '?');
    PrintChar(in, ' ');
  }
  ReadLine(in, state.buffer);
  NoteReplyWritten(in, state);
  in.ws.SetByte(ws::kCount, 0);
  state.read = state.buffer;
}

// The rest of the reply, commas and all.
uint8_t TakeRestOfLine(Interpreter& in, InputState& state) {
  uint8_t* text = StringAccumulator(in);
  unsigned length = 0;
  while (length < 255 && in.ws.Byte(state.read) != kCarriageReturn) text[length++] = in.ws.Byte(state.read++);
  return uint8_t(length);
}

// Bad numbers are not retried: they read as VAL reads them.
void InputTarget(Interpreter& in, InputState& state) {
  const VariableRef target = TargetReference(in);
  if (in.ws.Byte(state.read++) == kCarriageReturn) ReadReply(in, state);
  const uint8_t length = state.line_mode ? TakeRestOfLine(in, state) : ParseItem(in, state.read);
  if (type::IsString(target.type)) {
    in.string_length = length;
    StoreString(in, target);
  } else {
    StoreNumber(in, target, ValueOfText(StringAccumulator(in), length));
  }
  state.prompted = false;
}

void InputItems(Interpreter& in, InputState& state) {
  while (!AtStatementEnd(in)) {
    const uint8_t b = in.ws.Byte(in.position);
    if (b == ',' || b == ';') {
      ++in.position;
      state.prompted = false;
    } else if (b == kQuote || TryPrintSpecial(in)) {
      if (b == kQuote) PrintPrompt(in);
      state.prompted = true;
      MarkExhausted(in, state);
    } else {
      InputTarget(in, state);
    }
  }
}

}  // namespace

void StatementInput(Interpreter& in) {
  if (in.ws.Byte(in.position) == '#') {
    InputFromChannel(in);
    return;
  }
  InputState state{};
  if (in.ws.Byte(in.position) == token::kLine) {
    ++in.position;
    state.line_mode = true;
  }
  const uint16_t own_buffer = ImmediateLineLive(in) ? ReplyBlockSize(in) : 0;
  state.buffer = own_buffer != 0 ? ReserveStack(in, own_buffer) : ws::kLineBuffer;
  MarkExhausted(in, state);
  InputItems(in, state);
  DropStack(in, own_buffer);
}

}  // namespace lum
