#pragma once
// Programs on disk: an exact image of PAGE..TOP with no header, read back to
// the current PAGE and checked line by line. Also *SAVE and *LOAD, which move
// raw Workspace bytes.
#include <cstdint>
#include <span>
#include <string>

#include "interpreter/core/interpreter.h"
#include "interpreter/services/command_text.h"

namespace lum {

// Loads the named program to PAGE: the old program stays when the file cannot
// be opened (the DOS error is raised); a malformed one prints "Bad program"
// and leaves an empty program. Variables are cleared.
void LoadProgramFile(Interpreter& in, const std::string& name);

// Its two halves, for loaders of their own: the bytes of the named file read
// to PAGE (at most LoadRoom; the DOS error raised when it cannot be opened),
// and the check of the `count` bytes there, which ends as the load does.
uint16_t ReadProgramBytes(Interpreter& in, const std::string& name);
void AcceptLoadedProgram(Interpreter& in, uint16_t count);
// What a load may read: everything from PAGE to 257 bytes below the stack.
uint16_t LoadRoom(const Interpreter& in);
// The load of an image already in host memory (the first LoadRoom bytes).
void LoadProgramImage(Interpreter& in, std::span<const uint8_t> image);

// *SAVE name start end|+length and *LOAD name start [end|+length], with the
// text after the command word.
void StarSave(Interpreter& in, CommandText& text);
void StarLoad(Interpreter& in, CommandText& text);

}  // namespace lum
