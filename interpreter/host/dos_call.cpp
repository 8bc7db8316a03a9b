/*
 * Issues INT 21h with the caller's registers and turns a set carry into a raised error:
 * err::kDosErrorBase plus the code in AX, cut to 8 bits.
 */
#include "interpreter/host/dos_call.h"

#include "interpreter/core/errors.h"
#include "platform/machine/machine.h"

namespace lum {

pc::Registers WorkspaceRegisters(const Interpreter& in) {
  pc::Registers r;
  r.ds = r.es = in.ws.segment();
  return r;
}

void CallDosRaw(Interpreter& in, pc::Registers& r) { in.machine.Interrupt(0x21, r); }

void CallDos(Interpreter& in, pc::Registers& r) {
  CallDosRaw(in, r);
  if (r.carry()) RaiseDosError(r.ax());
}

void RaiseDosError(uint16_t dos_code) {
  RaiseErrorNumber(uint8_t(err::kDosErrorBase + dos_code));
}

}  // namespace lum
