#pragma once
// The statement compiler: what the statement loop would do with the text at
// a position, written down as instructions.
#include <cstdint>

#include "interpreter/compiler/unit_builder.h"
#include "interpreter/core/workspace.h"

namespace lum::compiler {

// The statement loop entered at `position`: the statement there, and those
// after it for as far as the compiler can follow them. Gives how many bytes
// from `position` on the unit was made from, or 0 when they wrapped past
// the end of the segment.
uint32_t CompileStatements(const Workspace& ws, uint16_t position, UnitBuilder& out);

}  // namespace lum::compiler
