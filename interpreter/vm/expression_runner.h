#pragma once
// The evaluator's entries run from compiled units: the expression at
// in.position as the entry reads it, from the unit kept for that text.
#include "interpreter/core/interpreter.h"

namespace lum::vm {

// Runs the unit for the expression at in.position read for `entry` (a
// compiler::ExpressionEntry): the result registers filled and in.position
// after it, as the evaluator's entry leaves them.
void Evaluate(Interpreter& in, uint8_t entry);

}  // namespace lum::vm
