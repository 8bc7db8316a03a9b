// Handlers whose bodies have not been built yet (host group). Each raises
// a clear error until its real body replaces the line here.
#include "interpreter/eval/functions.h"
#include "interpreter/exec/not_built.h"
#include "interpreter/exec/statements.h"

namespace lum {

void FunctionOpenin(Interpreter& in) { NotBuilt(in); }
void FunctionPtr(Interpreter& in) { NotBuilt(in); }
void FunctionBget(Interpreter& in) { NotBuilt(in); }
void FunctionExt(Interpreter& in) { NotBuilt(in); }
void FunctionOpenup(Interpreter& in) { NotBuilt(in); }
void FunctionOpenout(Interpreter& in) { NotBuilt(in); }
void FunctionEof(Interpreter& in) { NotBuilt(in); }
void FunctionSize(Interpreter& in) { NotBuilt(in); }

}  // namespace lum
