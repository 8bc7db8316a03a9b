#pragma once
// What the instructions of the structured statements and of PROC and FN do
// beyond pushing or popping a frame: the steps that find where the text goes
// on, kept in line slots while the text generation holds.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/vm/code_store.h"
#include "interpreter/vm/instruction.h"

namespace lum::vm {

// A WHILE whose condition, ending at `after`, was false: on after the
// ENDWHILE that closes it. The scan for it runs once per text generation
// (its end kept in `slot`, with the unit there); sets in.position and gives
// the unit for it.
const Instruction* UnitAfterFalseWhile(Interpreter& in, LineSlot& slot, uint16_t after, const CodeStore::Run& run);

// "=" whose expression is read by its own unit (it holds a call): that unit
// found through `slot` while the text generation holds, run, and the
// function left with its value. Whatever the unit cannot take (text no
// generation vouches for, factors nested too deep) goes to the handler.
void ReturnThrough(Interpreter& in, LineSlot& slot, uint16_t at);

}  // namespace lum::vm
