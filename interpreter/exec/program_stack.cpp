// The ProgramStack lives in the Workspace, so every push is a room check and
// a few byte writes; there is no host-side mirror to keep in step.
#include "interpreter/core/byte_moves.h"
#include "interpreter/exec/program_stack.h"

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"

namespace lum {

void ResetProgramStack(Interpreter& in) { in.stack_top = in.ws.himem(); }

void RaiseNoRoom() { RaiseErrorNumber(err::kNoRoom); }

void PushByte(Interpreter& in, uint8_t v) { in.ws.SetByte(ReserveStack(in, 1), v); }
void PushWord(Interpreter& in, uint16_t v) { in.ws.SetWord(ReserveStack(in, 2), v); }
void PushTag(Interpreter& in, FrameTag tag) { PushWord(in, uint16_t(tag)); }

void PushNumber(Interpreter& in, NumericValue v) {
  const uint16_t at = ReserveStack(in, 5);
  in.ws.SetDword(at, v.mantissa);
  in.ws.SetByte(uint16_t(at + 4), v.exponent);
}

uint8_t PopByte(Interpreter& in) {
  const uint8_t v = in.ws.Byte(in.stack_top);
  DropStack(in, 1);
  return v;
}

uint16_t PopWord(Interpreter& in) {
  const uint16_t v = in.ws.Word(in.stack_top);
  DropStack(in, 2);
  return v;
}

NumericValue PopNumber(Interpreter& in) {
  const NumericValue v{in.ws.Dword(in.stack_top), in.ws.Byte(uint16_t(in.stack_top + 4))};
  DropStack(in, 5);
  return v;
}

uint8_t PopString(Interpreter& in) {
  const uint8_t length = uint8_t(PopWord(in));
  CopyBytesForward(in.ws, ws::kStringAccumulator, in.stack_top, length);
  DropStack(in, length);
  return length;
}

}  // namespace lum
