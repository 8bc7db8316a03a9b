#pragma once
// AUTO's part of the immediate loop: before each line is read, the number
// the line will be stored under is offered at the prompt.
#include <cstdint>

#include "interpreter/core/interpreter.h"

namespace lum {

// Sets the current line number (0x04E6) to the AUTO number and prints it in
// five columns and a blank; 0 and nothing printed while AUTO is off. Raises
// "Too big" once the number after this one would pass 65535, so the last
// number shown cannot be used. Returns the current line number.
uint16_t OfferAutoLineNumber(Interpreter& in);

}  // namespace lum
