#pragma once
// The interpreter's own calls of DOS (INT 21h) through the vector table, and
// the DOS error rule: a failing call (carry set) raises error 47 + the DOS
// error code in AX.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "platform/machine/registers.h"

namespace lum {

// Registers with DS and ES set to the Workspace segment, as the interpreter
// calls DOS with its data segment selected.
pc::Registers WorkspaceRegisters(const Interpreter& in);

// INT 21h; the carry flag and AX tell the caller about failure.
void CallDosRaw(Interpreter& in, pc::Registers& r);
// INT 21h with the DOS error rule applied on failure.
void CallDos(Interpreter& in, pc::Registers& r);
[[noreturn]] void RaiseDosError(uint16_t dos_code);

}  // namespace lum
