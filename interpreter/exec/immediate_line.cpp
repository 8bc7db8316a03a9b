/*
 * Decides whether execution can still return to the LineBuffer.
 */
#include "interpreter/exec/immediate_line.h"

namespace lum {

bool ImmediateLineLive(const Interpreter& in) {
  if (InLineBuffer(in.position)) return true;
  // Steps bytewise because frames can be odd-sized (FOR's is 17); the last word read starts at
  // 0xFFFE.
  for (uint32_t a = in.stack_top; a < 0xFFFF; ++a) {
    if (InLineBuffer(in.ws.Word(uint16_t(a)))) return true;
  }
  return false;
}

}  // namespace lum
