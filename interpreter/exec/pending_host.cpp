// Handlers whose bodies have not been built yet (host group). Each raises
// a clear error until its real body replaces the line here.
#include "interpreter/eval/functions.h"
#include "interpreter/exec/not_built.h"
#include "interpreter/exec/statements.h"

namespace lum {

}  // namespace lum
