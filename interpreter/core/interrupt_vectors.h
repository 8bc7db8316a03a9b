#pragma once
// Reading and setting interrupt vectors as the DOS program did: through
// INT 21h functions 35h and 25h, never the vector table itself, so that a
// program which has put its own handler on INT 21h sees these calls too.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "platform/machine/machine.h"

namespace lum {

pc::FarPointer DosGetVector(Interpreter& in, uint8_t number);
void DosSetVector(Interpreter& in, uint8_t number, pc::FarPointer handler);

}  // namespace lum
