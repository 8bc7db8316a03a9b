#pragma once
// The DATA pointer's steps, for READ by its handler and by compiled code.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/exec/variables.h"

namespace lum {

// The position of the next item ("Out of DATA" when none is left).
uint16_t NextDataItem(Interpreter& in);
// The item at `item` read into `target`, then the DATA pointer after it.
void ReadDataItem(Interpreter& in, VariableRef target, uint16_t item);
// RESTORE alone: the DATA pointer at the first DATA line from PAGE.
// Gives the pointer.
uint16_t FirstDataPointer(const Interpreter& in);
void SetDataPointer(Interpreter& in, uint16_t pointer);

}  // namespace lum
