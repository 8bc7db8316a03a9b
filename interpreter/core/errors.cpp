// Raising an error is throwing it: the execution loop and the immediate loop
// catch BasicError and run the error entry.
#include "interpreter/core/errors.h"

namespace lum {

void RaiseErrorNumber(uint8_t n) { RaiseErrorAt(n, ErrorMessageOffset(n)); }

void RaiseError(uint8_t n, Msg m) { RaiseErrorAt(n, MessageOffset(m)); }

}  // namespace lum
