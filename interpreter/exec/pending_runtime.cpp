// Handlers whose bodies have not been built yet (runtime group). Each raises
// a clear error until its real body replaces the line here.
#include "interpreter/eval/functions.h"
#include "interpreter/exec/not_built.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/statements.h"

namespace lum {

// Hand-overs to code of other groups, declared in execution_loop.h. The owner
// deletes its line here when it defines the function.

}  // namespace lum
