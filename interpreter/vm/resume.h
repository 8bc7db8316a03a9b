#pragma once
// An expression read as it comes: compiled a step at a time, each step run
// as soon as it is written (text no generation vouches for), or replayed up
// to the call after which its unit found the text changed and read on from
// there as it is now.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/vm/instruction.h"
#include "interpreter/vm/run_code.h"

namespace lum::vm {

// The expression at in.position read for `entry`, streamed.
void StreamExpression(Interpreter& in, VmState& state, uint8_t entry);

// The expression of `unit`, whose call at `call` has just returned, goes on
// from the position that call left, as the text is now.
void ResumeAfterCall(Interpreter& in, VmState& state, const Instruction* unit, const Instruction* call);

}  // namespace lum::vm
