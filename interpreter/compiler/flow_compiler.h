#pragma once
// The structured statements written down: REPEAT and UNTIL, WHILE
// and ENDWHILE, LOCAL, ENDPROC, "=" and ON ... GOTO / GOSUB. Each does what its handler does, in
// the same order: the frame checked, the expression evaluated, the frame
// pushed or popped; where the text goes on after a frame's position is found
// through a line slot.
#include <cstdint>

#include "interpreter/compiler/code_writer.h"

namespace lum::compiler {

// Which statement: its token, or this plus the byte after the extension prefix.
constexpr unsigned kExtensionStatement = 0x100;

struct FlowStatement {
  enum class Written : uint8_t {
    kRefused,  // left to its handler: nothing written
    kGoesOn,   // the statement loop goes on at `end`
    kLeaves,   // nothing after it in the text runs from here
  };
  Written written = Written::kRefused;
  uint16_t end = 0;
  unsigned nesting = 0;  // the deepest its expressions nest their factors
};

// The statement whose first byte is at `first` and whose handler would
// start at `at`; refused for any statement not listed above.
FlowStatement CompileFlowStatement(const Workspace& ws, CodeWriter& out, unsigned statement, uint16_t first,
                                   uint16_t at, bool strict_names);

// "=", its expression from `at`.
FlowStatement CompileFunctionReturn(CodeWriter& out, uint16_t at, bool strict_names);

}  // namespace lum::compiler
