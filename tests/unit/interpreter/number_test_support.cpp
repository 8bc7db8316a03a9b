// TEST-ONLY stand-in for the error raiser until the real one is merged. It is
// weak, so the interpreter's own definition wins as soon as it exists.
#include "interpreter/core/errors.h"

namespace lum {
[[noreturn]] __attribute__((weak)) void RaiseErrorNumber(uint8_t n) { throw BasicError{n, 0}; }
}  // namespace lum
