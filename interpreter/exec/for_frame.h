#pragma once
// The ForFrame FOR pushes, from the stack top: tag; the control variable's
// address; the loop position (in.position when it is pushed); the step and
// the limit (five bytes each, memory form); the variable's TypeCode.
#include "interpreter/core/interpreter.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/exec/variables.h"

namespace lum {

void PushForFrame(Interpreter& in, VariableRef control, NumericValue limit, NumericValue step);

// Steps the loop of the ForFrame on top: true when it has run its course;
// else in.position is its loop position.
bool StepLoop(Interpreter& in);
// The ForFrame on top goes.
void DropForFrame(Interpreter& in);

}  // namespace lum
