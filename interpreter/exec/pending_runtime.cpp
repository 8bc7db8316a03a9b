// Handlers whose bodies have not been built yet (runtime group). Each raises
// a clear error until its real body replaces the line here.
#include "interpreter/eval/functions.h"
#include "interpreter/exec/not_built.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/statements.h"

namespace lum {

void StatementPtrAssign(Interpreter& in) { NotBuilt(in); }
void StatementPageAssign(Interpreter& in) { NotBuilt(in); }
void StatementTimeAssign(Interpreter& in) { NotBuilt(in); }
void StatementLomemAssign(Interpreter& in) { NotBuilt(in); }
void StatementHimemAssign(Interpreter& in) { NotBuilt(in); }
void StatementChain(Interpreter& in) { NotBuilt(in); }
void StatementClear(Interpreter& in) { NotBuilt(in); }
void StatementData(Interpreter& in) { NotBuilt(in); }
void StatementDef(Interpreter& in) { NotBuilt(in); }
void StatementDim(Interpreter& in) { NotBuilt(in); }
void StatementEnd(Interpreter& in) { NotBuilt(in); }
void StatementLet(Interpreter& in) { NotBuilt(in); }
void StatementRem(Interpreter& in) { NotBuilt(in); }
void StatementRun(Interpreter& in) { NotBuilt(in); }
void StatementStop(Interpreter& in) { NotBuilt(in); }
void StatementTrace(Interpreter& in) { NotBuilt(in); }
void StatementOscli(Interpreter& in) { NotBuilt(in); }
void StatementBye(Interpreter& in) { NotBuilt(in); }
void FunctionLineNumber(Interpreter& in) { NotBuilt(in); }
void FunctionAbs(Interpreter& in) { NotBuilt(in); }
void FunctionAcs(Interpreter& in) { NotBuilt(in); }
void FunctionAsn(Interpreter& in) { NotBuilt(in); }
void FunctionAtn(Interpreter& in) { NotBuilt(in); }
void FunctionCos(Interpreter& in) { NotBuilt(in); }
void FunctionDeg(Interpreter& in) { NotBuilt(in); }
void FunctionExp(Interpreter& in) { NotBuilt(in); }
void FunctionInt(Interpreter& in) { NotBuilt(in); }
void FunctionLn(Interpreter& in) { NotBuilt(in); }
void FunctionLog(Interpreter& in) { NotBuilt(in); }
void FunctionNot(Interpreter& in) { NotBuilt(in); }
void FunctionPi(Interpreter& in) { NotBuilt(in); }
void FunctionRad(Interpreter& in) { NotBuilt(in); }
void FunctionRnd(Interpreter& in) { NotBuilt(in); }
void FunctionSgn(Interpreter& in) { NotBuilt(in); }
void FunctionSin(Interpreter& in) { NotBuilt(in); }
void FunctionSqr(Interpreter& in) { NotBuilt(in); }
void FunctionTan(Interpreter& in) { NotBuilt(in); }
void FunctionVal(Interpreter& in) { NotBuilt(in); }

// Hand-overs to code of other groups, declared in execution_loop.h. The owner
// deletes its line here when it defines the function.
void StatementFunctionReturn(Interpreter& in) { NotBuilt(in); }  // procedures ("=")
void ExecuteOsCommand(Interpreter& in, uint16_t) { NotBuilt(in); }  // star commands
void LoadProgramForChain(Interpreter& in) { NotBuilt(in); }  // program files

}  // namespace lum
