#pragma once
// Assignment: LET and a statement that begins with a target (a name, "@%",
// "?", "!" or "$"): target, "=", expression of the target's kind.
#include "interpreter/core/interpreter.h"

namespace lum {

// At in.position on the target; leaves the position after the expression.
void Assign(Interpreter& in);

}  // namespace lum
