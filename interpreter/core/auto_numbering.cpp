/*
 * Takes the pending AUTO number from the Workspace, shows it and stores its successor for the next
 * prompt.
 */
#include "interpreter/core/auto_numbering.h"

#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"

namespace lum {

uint16_t OfferAutoLineNumber(Interpreter& in) {
  const uint16_t number = in.ws.Word(ws::kAutoLine);
  in.ws.SetWord(ws::kCurrentLine, number);
  if (number == 0) return 0;
  PrintNumber5(in, number);
  const uint32_t next = uint32_t(number) + in.ws.Byte(ws::kAutoStep);
  // With step 10, 65530 is already printed when 65540 raises the error.
  if (next > 0xFFFF) RaiseErrorNumber(err::kTooBig);
  in.ws.SetWord(ws::kAutoLine, uint16_t(next));
  PrintChar(in, ' ');
  return number;
}

}  // namespace lum
