#pragma once
// The reference the compiled form is checked against: the grammar read
// straight from the text by recursive descent, as the evaluator read it
// before expressions were compiled. While it is in use, every expression is
// read by it and every statement goes to its handler.
#include "interpreter/core/interpreter.h"

namespace lum::testing::reference {

// Reads the expression at in.position for `entry` (the evaluator's entry
// numbers), as the evaluator's entry leaves it.
void Read(Interpreter& in, uint8_t entry);

// Reading by the reference, or by the compiled form.
inline void Use(Interpreter& in, bool on) { in.code.set_reference(on ? &Read : nullptr); }

}  // namespace lum::testing::reference
