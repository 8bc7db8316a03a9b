// Messages are printed from the code segment in memory, as machine code and
// REPORT see it; tests read the same bytes from the image itself.
#include "interpreter/core/messages.h"

#include "interpreter/core/code_image.h"
#include "interpreter/core/console.h"
#include "platform/machine/machine.h"

namespace lum {

void PrintMessage(Interpreter& in, uint16_t offset) {
  // Memory keeps 64 KB of slack past its end, so a whole segment is readable.
  const std::span<const uint8_t> segment(in.machine.memory().At(in.code_segment), 0x10000);
  ExpandMessage(segment, offset, [&](uint8_t c) { PrintChar(in, c); });
}

void PrintMessage(Interpreter& in, Msg m) { PrintMessage(in, MessageOffset(m)); }

void PrintLastError(Interpreter& in) { PrintMessage(in, in.ws.Word(ws::kLastMessage)); }

}  // namespace lum
