#pragma once
// The LineBuffer (0x0300) holds the tokenised line typed at the prompt while
// it runs, and is also where INPUT's replies and CALL's ParameterBlock go.
// Those two must not overwrite the line while it is still to be carried on.
#include <cstdint>

#include "interpreter/core/interpreter.h"

namespace lum {

constexpr uint16_t kLineBufferSize = 0x100;

constexpr bool InLineBuffer(uint16_t p) { return p >= ws::kLineBuffer && p < ws::kLineBuffer + kLineBufferSize; }

// True while the line typed at the prompt is still to be carried on: the
// statement is in it, or a frame (a GOSUB, PROC, FN or loop typed at the
// prompt) will come back to it. The ProgramStack is searched for such a
// position word; a value that only looks like one costs nothing but the
// choice of buffer.
bool ImmediateLineLive(const Interpreter& in);

}  // namespace lum
