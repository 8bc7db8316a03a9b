#pragma once
// The specials that PRINT, LPRINT and INPUT share: TAB(n), TAB(x,y), SPC and
// "'". None of them touches the statement's own flags.
#include "interpreter/core/interpreter.h"

namespace lum {

// If the byte at the position starts a special, carries it out, leaves the
// position after it and returns true; otherwise changes nothing.
bool TryPrintSpecial(Interpreter& in);

void PrintSpaces(Interpreter& in, unsigned count);

}  // namespace lum
