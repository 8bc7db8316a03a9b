// CLS, WIDTH, REPORT, VDU, CLOSE#, BPUT# and PUT: statements that reach the
// console, the channels and the I/O ports directly.
#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/messages.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/statements.h"
#include "interpreter/services/channels.h"
#include "platform/machine/machine.h"
#include "platform/machine/port_bus.h"

namespace lum {
namespace {

constexpr uint8_t kChannelError = 222;

// "#" and a channel factor, as CLOSE# and BPUT# take it.
uint8_t ChannelOperand(Interpreter& in) {
  const uint16_t channel = EvaluateHashChannel(in);
  // Handles are small numbers; 256 must not pass as 0, which means "all".
  if (channel > 0xFF) RaiseError(kChannelError, Msg::Channel);
  return uint8_t(channel);
}

}  // namespace

void StatementCls(Interpreter& in) {
  ClearScreen(in);
  in.ws.SetByte(ws::kCount, 0);
}

void StatementWidth(Interpreter& in) { in.ws.SetByte(ws::kWidth, uint8_t(EvaluateInteger(in))); }

void StatementReport(Interpreter& in) { PrintLastError(in); }

// Bytes go out uncounted and uninterpreted; ";" after a value sends its
// high byte too. Values need no separator between them.
void StatementVdu(Interpreter& in) {
  do {
    const int32_t value = EvaluateInteger(in);
    OutputChar(in, uint8_t(value));
    const uint8_t separator = SkipSpaces(in);
    if (separator == ';') OutputChar(in, uint8_t(value >> 8));
    if (separator == ';' || separator == ',') ++in.position;
  } while (!AtStatementEnd(in));
}

void StatementClose(Interpreter& in) { CloseChannel(in, ChannelOperand(in)); }

void StatementBput(Interpreter& in) {
  const uint8_t channel = ChannelOperand(in);
  ExpectComma(in);
  ChannelWriteByte(in, channel, uint8_t(EvaluateInteger(in)));
}

void StatementPut(Interpreter& in) {
  const uint16_t port = uint16_t(EvaluateInteger(in));
  ExpectComma(in);
  in.machine.ports().Out(port, uint8_t(EvaluateInteger(in)));
}

}  // namespace lum
