#pragma once
// The parts of the structured statements and of PROC and FN that compiled
// code runs on its own, between the parts it does inline (frames pushed and
// popped, expressions evaluated). Their handlers are made of the same parts,
// so both ways raise the same errors in the same order.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/eval/evaluator.h"

namespace lum {

// UNTIL, before its condition: "No REPEAT" unless a RepeatFrame is on top.
void CheckRepeatOnTop(Interpreter& in);

// A WHILE whose condition ended at `after` was false: the position just
// after the ENDWHILE that closes it ("No ENDWHILE" when the program ends
// first).
uint16_t EndOfFalseWhile(const Interpreter& in, uint16_t after);

// LOCAL, before its list: "Not LOCAL" unless a ProcFrame, an FnFrame or a
// SavedVariableFrame is on top.
void CheckLocalAllowed(const Interpreter& in);

// "=" once its expression is evaluated (a number in in.number, a string in
// the StringAccumulator): the saved variables go back, the FnFrame goes, and
// the result registers hold the result of kind `type`.
void ReturnFunctionResult(Interpreter& in, ValueType type);

}  // namespace lum
