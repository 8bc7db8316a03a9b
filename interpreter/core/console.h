#pragma once
// Console input and output of the interpreter: the one character-output path
// (screen, printer, spool), the counted output behind COUNT and WIDTH, key
// input (keyboard or *EXEC file), the line editor with its copy cursor, and
// the small console operations of the OsVectorTable.
#include <cstdint>
#include <optional>

#include "interpreter/core/interpreter.h"

namespace lum {

void OutputChar(Interpreter& in, uint8_t ch);     // no COUNT change
void PrintChar(Interpreter& in, uint8_t ch);      // COUNT and WIDTH applied
void NewLine(Interpreter& in);                    // PrintChar CR, LF
void PrintNumber(Interpreter& in, uint16_t n);    // no leading blanks
void PrintNumber5(Interpreter& in, uint16_t n);   // right-aligned in five columns

// Waits (sleeping, not spinning) and never returns ESC. When no key can ever
// come (the end of piped input) it leaves the interpreter as BYE does
// (ExitInterpreter of exit_to_dos.h: the channels are written out, then
// pc::ProcessExit with code 28 reaches main).
uint8_t ReadKey(Interpreter& in);
std::optional<uint8_t> PollKey(Interpreter& in);  // one look, no wait
// Reads a line into the 256-byte buffer at Workspace `buffer`, ended by CR.
void ReadLine(Interpreter& in, uint16_t buffer);

void ClearScreen(Interpreter& in);
void SetCursor(Interpreter& in, uint8_t column, uint8_t row);
void GetCursor(Interpreter& in, uint8_t& column, uint8_t& row);
void SetClock(Interpreter& in, uint32_t ticks);
uint32_t ReadClock(Interpreter& in);

// Installs the keyboard (09h) and Ctrl-Break (23h) handlers; returns nothing,
// the previous 09h vector is kept for chaining and for the exit.
void HookConsoleInterrupts(Interpreter& in);
void UnhookConsoleInterrupts(Interpreter& in);

// If Escape is pending: clear it, swallow one waiting key, raise error 17.
void PollEscape(Interpreter& in);

}  // namespace lum
