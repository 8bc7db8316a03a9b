// Handlers whose bodies have not been built yet (flow group). Each raises
// a clear error until its real body replaces the line here.
#include "interpreter/eval/functions.h"
#include "interpreter/exec/not_built.h"
#include "interpreter/exec/statements.h"

namespace lum {

void StatementEndproc(Interpreter& in) { NotBuilt(in); }
void StatementFor(Interpreter& in) { NotBuilt(in); }
void StatementGosub(Interpreter& in) { NotBuilt(in); }
void StatementGoto(Interpreter& in) { NotBuilt(in); }
void StatementIf(Interpreter& in) { NotBuilt(in); }
void StatementInput(Interpreter& in) { NotBuilt(in); }
void StatementLocal(Interpreter& in) { NotBuilt(in); }
void StatementNext(Interpreter& in) { NotBuilt(in); }
void StatementOn(Interpreter& in) { NotBuilt(in); }
void StatementPrint(Interpreter& in) { NotBuilt(in); }
void StatementProc(Interpreter& in) { NotBuilt(in); }
void StatementRead(Interpreter& in) { NotBuilt(in); }
void StatementRepeat(Interpreter& in) { NotBuilt(in); }
void StatementRestore(Interpreter& in) { NotBuilt(in); }
void StatementReturn(Interpreter& in) { NotBuilt(in); }
void StatementUntil(Interpreter& in) { NotBuilt(in); }
void StatementWhile(Interpreter& in) { NotBuilt(in); }
void StatementEndwhile(Interpreter& in) { NotBuilt(in); }
void StatementLprint(Interpreter& in) { NotBuilt(in); }
void FunctionFn(Interpreter& in) { NotBuilt(in); }

}  // namespace lum
