#pragma once
// The PROC and FN catalogue: DEF lines found by name. Each definition is a
// record in the PROC or FN chain whose first value word is the position just
// after the name in its DEF line (at the "(" of a parameter list).
#include <cstdint>

#include "interpreter/core/interpreter.h"

namespace lum {

struct Definition {
  uint16_t body;      // the position after the name in the DEF line
  uint16_t call_end;  // the position after the name at the call
  bool parameters;    // the name ends with "(": both sides have a list
};

// The definition that the PROC or FN keyword (token::kProc or token::kFn)
// at `keyword` calls. The first call of an unknown name catalogues every DEF
// line of the program, the last one of a name winning. Errors: "Bad call",
// "No such FN/PROC". The caller has reserved the call's frame, which applied
// the room rule to the stack top as it is now, so "No room" comes first.
// (Filled in place: a small struct given back by value is put together and
// taken apart again on every call.)
void FindDefinition(Interpreter& in, uint8_t keyword, uint16_t name, Definition& def);

}  // namespace lum
