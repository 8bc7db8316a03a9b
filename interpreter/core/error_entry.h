#pragma once
// The one error entry: every BasicError that reaches the top level goes
// through here. It records ERR, ERL and the message, empties the
// ProgramStack, and either hands back the ON ERROR position or reports the
// error (switching AUTO and TRACE off, *OPT to 1, and after Escape closing
// every channel and ending *SPOOL and *EXEC).
#include <cstdint>
#include <optional>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"

namespace lum {

// The position to continue at when ON ERROR traps the error (never for
// error 0); nothing once the error has been reported and the caller should
// warm-start.
std::optional<uint16_t> EnterError(Interpreter& in, const BasicError& error);

}  // namespace lum
