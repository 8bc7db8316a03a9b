#pragma once
// One item of a typed INPUT reply or of a DATA line, read as a string: a
// quoted text (two quotes standing for one) or everything up to the next
// "," or carriage return.
#include <cstdint>

#include "interpreter/core/interpreter.h"

namespace lum {

// Parses the item at `position` into the StringAccumulator and returns its
// length; `position` is left at the separator after it (spaces skipped).
// A quoted item that meets a control character before its closing quote
// raises error 9.
uint8_t ParseItem(Interpreter& in, uint16_t& position);

}  // namespace lum
