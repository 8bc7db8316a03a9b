#pragma once
// Entering machine code from CALL and USR. The addresses of the
// OsVectorTable (code offset 0x0000), the InterpreterEntryTable (0x0100) and
// the OsCallTable (0xFFE0-0xFFFF) run their operations natively; anything
// else is 8086 code at that offset of the interpreter's code segment, run by
// the virtual PC's processor until its near return. Machine code may call
// the entries of both tables itself (CALL 0x010F, say), and INT 21h, 10h and
// 16h, which reach the virtual PC's services.
//
// The routine's stack is the Workspace's free space below the ProgramStack
// (SS = SEG, SP = the stack top). Escape stops a routine between two slices
// of its instructions ("Escape" at the statement); a fault (an invalid
// opcode, HLT with interrupts off, ...) is error 25, its message naming what
// and where ("Invalid opcode at 1179:4002").
//
// Register contract: AX, BX, CX and DX hold the low 16 bits of A%, B%, C% and
// D%, the low byte of the flags that of F%, DI the ParameterBlock (0x0300),
// and DS, ES and SS the Workspace segment. A routine's 32-bit result (for
// USR) is BX at return in the high half and the word at Workspace 0x0100 in
// the low half.
//
// How the native entries take their arguments (the tables fix only which
// operation sits where):
//   0x0006 set cursor      DL column, DH row
//   0x0009 read cursor     result column + 256 * row (also in DX)
//   0x000C set clock       AX low word, BX high word of the tick count
//   0x000F read clock      result the 32-bit tick count
//   0x0012 poll keyboard   result the key, or -1 when none is waiting
//   0x0109 raise error     error number AL, with its ErrorTable message
//   0x010C, 0x010F print   the message text at Workspace address BX
//   0x011B OS command      the command text at Workspace address BX (CR ended)
//   0x011E read byte       channel BL; result the byte
//   0x0121 write byte      channel BL, byte AL
//   0x0124 end of file     channel BL; result -1 at the end, else 0
//   0x0127 close           channel BL (0 closes every file)
// The other entries take nothing; a native entry without a result leaves
// BX and the word at 0x0100 as they were.
#include <cstdint>

#include "interpreter/core/interpreter.h"
#include "platform/machine/registers.h"

namespace lum {

constexpr uint16_t kParameterBlock = 0x0300;
constexpr uint16_t kUsrResultWord = 0x0100;
constexpr uint16_t kFirstOsCall = 0xFFE0;

// Gives the entries their services and the processor the interpreter's
// stack, poll point (Escape) and error for faults. Once, with the image.
void AttachMachineCode(Interpreter& in);

// The registers of the contract above, from the resident integer variables.
pc::Registers EntryRegisters(const Interpreter& in);

// Runs the routine at `address` and returns USR's result for it.
int32_t EnterMachineCode(Interpreter& in, uint16_t address);

}  // namespace lum
