#pragma once
// Programs on disk: an exact image of PAGE..TOP with no header, read back to
// the current PAGE and checked line by line. Also *SAVE and *LOAD, which move
// raw Workspace bytes.
#include <cstdint>
#include <string>

#include "interpreter/core/interpreter.h"
#include "interpreter/host/command_text.h"

namespace lum {

// Loads the named program to PAGE: the old program stays when the file cannot
// be opened (the DOS error is raised); a malformed one prints "Bad program"
// and leaves an empty program. Variables are cleared.
void LoadProgramFile(Interpreter& in, const std::string& name);

// *SAVE name start end|+length and *LOAD name start [end|+length], with the
// text after the command word.
void StarSave(Interpreter& in, CommandText& text);
void StarLoad(Interpreter& in, CommandText& text);

}  // namespace lum
