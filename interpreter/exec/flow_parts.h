#pragma once
// The parts of the structured statements and of PROC and FN that compiled
// code runs on its own, between the parts it does inline (frames pushed and
// popped, expressions evaluated). Their handlers are made of the same parts,
// so both ways raise the same errors in the same order.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/procedure_catalogue.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"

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
// LOCAL's clearing goes on from in.position, just after a target, as the
// text reads now: after a "," the next target cleared, and so on.
void ClearRestOfLocals(Interpreter& in);

// The rest of the call once its definition is found: the parameters passed
// from the text (the formals saved, each actual evaluated and pushed, then
// assigned), the return position written. Gives where the body starts.
uint16_t PassCall(Interpreter& in, const Definition& def, uint16_t frame);

// ON with a target out of its list's range, the position just after its
// GOTO or GOSUB: on after the line's ELSE, or "ON range" without one.
void OnOutOfRange(Interpreter& in);

// "=" once its expression is evaluated (a number in in.number, a string in
// the StringAccumulator): the saved variables go back, the FnFrame goes, and
// the result registers hold the result of kind `type`.
void ReturnFunctionResult(Interpreter& in, ValueType type);

}  // namespace lum
