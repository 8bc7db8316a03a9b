#pragma once
#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"

namespace lum {

// A keyword whose body is not in this build raises a trappable error with a
// message that says so, rather than doing something half right.
[[noreturn]] inline void NotBuilt(Interpreter&) { RaiseError(err::kMistake, Msg::NotAvailable); }

}  // namespace lum
