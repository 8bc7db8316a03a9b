#pragma once
// Running compiled units: the dispatch loop, and what it keeps between the
// instructions of one statement or one expression.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/exec/variables.h"
#include "interpreter/vm/code_store.h"
#include "interpreter/vm/instruction.h"

namespace lum::vm {

// What one statement's (or expression's) instructions hold between them.
struct Registers {
  VariableRef place{};   // the place just found (an indirection's, an element's)
  VariableRef target{};  // where the statement's store goes
  // Left unwritten until an instruction writes one: a state is made for
  // every expression evaluated.
  struct Register {
    Register() {}
    union {
      NumericValue number;  // a FOR limit or step
    };
    int32_t value;        // a count, a start, a length, a base
    uint16_t header;      // an array's
    uint16_t index;       // its element's index so far
    uint8_t dimensions;
    uint8_t type;
  } r[kRegisters];
};

struct VmState {
  NumericValue acc{};
  Registers regs;
};

// Why the loop stopped.
enum class Left : uint8_t {
  kYielded,           // kYield: the one instruction run for the compiler has run
  kFunctionReturned,  // "=": the function's result is in the result registers
  kValue,             // an expression's end: its value is in the result registers
};

// Runs `unit` from its first instruction (or from `ip`) with `state`.
Left RunCode(Interpreter& in, VmState& state, const Instruction* unit, const CodeStore::Run& run,
             const Instruction* ip = nullptr);

}  // namespace lum::vm
