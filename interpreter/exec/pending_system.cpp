// Handlers whose bodies have not been built yet (system group). Each raises
// a clear error until its real body replaces the line here.
#include "interpreter/eval/functions.h"
#include "interpreter/exec/not_built.h"
#include "interpreter/exec/statements.h"

namespace lum {

// NotBuilt is declared noreturn, so control leaves each of these handlers by the raised error and
// the caller's next step is not reached. They are ordinary external definitions: a second body for
// the same name elsewhere in the program clashes at link time, so adding one means deleting its
// line here in the same change.
void StatementAuto(Interpreter& in) { NotBuilt(in); }
void StatementDelete(Interpreter& in) { NotBuilt(in); }
void StatementLoad(Interpreter& in) { NotBuilt(in); }
void StatementList(Interpreter& in) { NotBuilt(in); }
void StatementNew(Interpreter& in) { NotBuilt(in); }
void StatementOld(Interpreter& in) { NotBuilt(in); }
void StatementRenumber(Interpreter& in) { NotBuilt(in); }
void StatementSave(Interpreter& in) { NotBuilt(in); }
void StatementPut(Interpreter& in) { NotBuilt(in); }
void StatementBput(Interpreter& in) { NotBuilt(in); }
// The error comes before any operand is evaluated, so `position` still stands where the caller
// left it and no side effect of an argument takes place.
void StatementCall(Interpreter& in) { NotBuilt(in); }
void StatementClose(Interpreter& in) { NotBuilt(in); }
void StatementCls(Interpreter& in) { NotBuilt(in); }
void StatementVdu(Interpreter& in) { NotBuilt(in); }
void StatementReport(Interpreter& in) { NotBuilt(in); }
void StatementWidth(Interpreter& in) { NotBuilt(in); }
void StatementHelp(Interpreter& in) { NotBuilt(in); }
void StatementLlist(Interpreter& in) { NotBuilt(in); }
// Functions share the statements' signature and have no return value, so a result has to travel
// through the Interpreter. None is left here, and an expression that uses one of these names ends
// with the error.
void FunctionPage(Interpreter& in) { NotBuilt(in); }
void FunctionTime(Interpreter& in) { NotBuilt(in); }
void FunctionLomem(Interpreter& in) { NotBuilt(in); }
void FunctionHimem(Interpreter& in) { NotBuilt(in); }
void FunctionAsc(Interpreter& in) { NotBuilt(in); }
void FunctionCount(Interpreter& in) { NotBuilt(in); }
void FunctionErl(Interpreter& in) { NotBuilt(in); }
void FunctionErr(Interpreter& in) { NotBuilt(in); }
void FunctionEval(Interpreter& in) { NotBuilt(in); }
// Even a name that takes no argument goes the same way, so it gives the error and not a value.
void FunctionFalse(Interpreter& in) { NotBuilt(in); }
void FunctionGet(Interpreter& in) { NotBuilt(in); }
void FunctionInkey(Interpreter& in) { NotBuilt(in); }
void FunctionInstr(Interpreter& in) { NotBuilt(in); }
void FunctionLen(Interpreter& in) { NotBuilt(in); }
void FunctionPos(Interpreter& in) { NotBuilt(in); }
void FunctionTop(Interpreter& in) { NotBuilt(in); }
void FunctionTrue(Interpreter& in) { NotBuilt(in); }
void FunctionUsr(Interpreter& in) { NotBuilt(in); }
void FunctionVpos(Interpreter& in) { NotBuilt(in); }
// The string functions raise the same error number and message as the numeric ones, so a handler
// that looks only at the number cannot tell which name caused it.
void FunctionChrString(Interpreter& in) { NotBuilt(in); }
void FunctionGetString(Interpreter& in) { NotBuilt(in); }
void FunctionInkeyString(Interpreter& in) { NotBuilt(in); }
void FunctionLeftString(Interpreter& in) { NotBuilt(in); }
void FunctionMidString(Interpreter& in) { NotBuilt(in); }
void FunctionRightString(Interpreter& in) { NotBuilt(in); }
void FunctionStrString(Interpreter& in) { NotBuilt(in); }
void FunctionStringString(Interpreter& in) { NotBuilt(in); }
void FunctionVarptr(Interpreter& in) { NotBuilt(in); }
void FunctionFree(Interpreter& in) { NotBuilt(in); }
void FunctionVartop(Interpreter& in) { NotBuilt(in); }
void FunctionSeg(Interpreter& in) { NotBuilt(in); }
void FunctionFileseg(Interpreter& in) { NotBuilt(in); }

}  // namespace lum
