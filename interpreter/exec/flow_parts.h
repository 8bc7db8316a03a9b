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

// A PROC's or FN's frame reserved, its tag written: its address. The
// return position is written once the parameters are passed.
uint16_t ReserveCallFrame(Interpreter& in, FrameTag tag);
void SetCallReturn(Interpreter& in, uint16_t frame, uint16_t call_return);
// The rest of the call once its definition is found: the parameters passed
// from the text (the formals saved, each actual evaluated and pushed, then
// assigned), the return position written. Gives where the body starts.
uint16_t PassCall(Interpreter& in, const Definition& def, uint16_t frame);
// An actual just evaluated, pushed above its formal's place and TypeCode:
// a number, or the StringAccumulator's text.
void PushNumericActual(Interpreter& in, NumericValue v, VariableRef formal);
void PushStringActual(Interpreter& in, VariableRef formal);
// The `count` actuals on top of the stack into their formals, the last first.
void AssignPushedActuals(Interpreter& in, unsigned count);

// ON with a target out of its list's range, the position just after its
// GOTO or GOSUB: on after the line's ELSE, or "ON range" without one.
void OnOutOfRange(Interpreter& in);

// "=" once its expression is evaluated (a number in in.number, a string in
// the StringAccumulator): the saved variables go back, the FnFrame goes, and
// the result registers hold the result of kind `type`.
void ReturnFunctionResult(Interpreter& in, ValueType type);

}  // namespace lum
