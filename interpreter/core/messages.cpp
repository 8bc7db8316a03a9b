// Messages are printed from the code segment in memory, as machine code and
// REPORT see it; tests read the same bytes from the image itself.
#include "interpreter/core/messages.h"

#include "interpreter/core/code_image.h"
#include "interpreter/core/console.h"
#include "platform/machine/machine.h"

namespace lum {

namespace {
// Memory keeps 64 KB of slack past its end, so a whole segment is readable.
std::span<const uint8_t> CodeSegment(Interpreter& in) {
  return std::span<const uint8_t>(in.machine.memory().At(in.code_segment), 0x10000);
}
}  // namespace

void PrintMessage(Interpreter& in, uint16_t offset) {
  ExpandMessage(CodeSegment(in), offset, [&](uint8_t c) { PrintChar(in, c); });
}

std::string MessageText(Interpreter& in, uint16_t offset) {
  std::string text;
  ExpandMessage(CodeSegment(in), offset, [&](uint8_t c) { text.push_back(char(c)); });
  return text;
}

void PrintMessage(Interpreter& in, Msg m) { PrintMessage(in, MessageOffset(m)); }

void PrintLastError(Interpreter& in) { PrintMessage(in, in.ws.Word(ws::kLastMessage)); }

}  // namespace lum
