// The top level of execution: the one place where errors raised while
// statements run are caught, so that ON ERROR can continue the program.
#include "interpreter/core/error_entry.h"
#include "interpreter/exec/execution_loop.h"

namespace lum {

void ExecuteTopLevel(Interpreter& in, uint16_t position) {
  for (;;) {
    try {
      in.position = position;
      RunStatements(in);
      return;
    } catch (const BasicError& error) {
      const std::optional<uint16_t> handler = EnterError(in, error);
      if (!handler) return;
      position = *handler;
    }
  }
}

}  // namespace lum
