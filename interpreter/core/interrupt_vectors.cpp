/*
 * Converts between far pointers and the register pairs DOS uses for a handler's address.
 */
#include "interpreter/core/interrupt_vectors.h"

namespace lum {

pc::FarPointer DosGetVector(Interpreter& in, uint8_t number) {
  pc::Registers r;
  r.ah() = 0x35;
  r.al() = number;
  in.machine.Interrupt(0x21, r);
  // Function 35h answers in ES:BX, whereas 25h takes DS:DX.
  return pc::FarPointer{r.bx(), r.es};
}

void DosSetVector(Interpreter& in, uint8_t number, pc::FarPointer handler) {
  pc::Registers r;
  r.ah() = 0x25;
  r.al() = number;
  r.dx() = handler.offset;
  r.ds = handler.segment;
  in.machine.Interrupt(0x21, r);
}

}  // namespace lum
