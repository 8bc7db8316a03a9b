#pragma once
// The interpreter's own INT 21h calls for files, directories and drives, made
// through the vector table as the DOS program made them. Names are written
// zero-terminated into the Workspace's name buffer first (DS:DX points there).
// A result with error != 0 is DOS's failure code; RaiseDosError turns it into
// the interpreter's error 47 + code.
#include <cstdint>
#include <string>

#include "interpreter/core/interpreter.h"

namespace lum::dos {

struct Result {
  uint16_t error = 0;
  uint32_t value = 0;  // handle, count, position, drive
  bool ok() const { return error == 0; }
};

constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kInsufficientDiskSpace = 39;
constexpr uint16_t kNameBuffer = 0x0200;
// The longest name DOS takes, without its terminating zero.
constexpr size_t kMaxName = 127;

[[noreturn]] void RaiseDosError(uint16_t code);
// The interpreter's error number for a DOS code: 47 + code.
uint8_t DosErrorNumber(uint16_t code);
// The value of a call that must succeed, else its DOS error.
uint32_t Require(const Result& r);

// The name goes to `at` in the Workspace; names DOS could never take give
// "path not found" without a call.
Result Create(Interpreter& in, const std::string& name, uint16_t at = kNameBuffer);
// A file that replaces the one of that name (or is new) whole when it is
// closed, and not at all after a failed write (6Ch, create or replace).
Result CreateReplacing(Interpreter& in, const std::string& name);
Result Open(Interpreter& in, const std::string& name, uint8_t mode, uint16_t at = kNameBuffer);
Result Close(Interpreter& in, uint16_t handle);
// Transfers between handle and segment:offset.
Result Read(Interpreter& in, uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count);
Result Write(Interpreter& in, uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count);
// origin 0 start, 2 end.
Result Seek(Interpreter& in, uint16_t handle, uint8_t origin, uint32_t offset);
Result Delete(Interpreter& in, const std::string& name);
Result Rename(Interpreter& in, const std::string& from, const std::string& to);
Result FindFirst(Interpreter& in, const std::string& pattern, uint16_t attributes);
Result FindNext(Interpreter& in);
void SetTransferArea(Interpreter& in, uint16_t offset);
// 29h on the Workspace text at `text` into the control block at `fcb`.
void ParseIntoControlBlock(Interpreter& in, uint16_t text, uint16_t fcb);
uint8_t CurrentDrive(Interpreter& in);
void SelectDrive(Interpreter& in, uint8_t drive);
void ResetDisks(Interpreter& in);

}  // namespace lum::dos
