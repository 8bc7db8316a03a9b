// Handlers whose bodies have not been built yet (host group). Each raises
// a clear error until its real body replaces the line here.
#include "interpreter/eval/functions.h"
#include "interpreter/exec/not_built.h"
#include "interpreter/exec/statements.h"

namespace lum {

void StatementSound(Interpreter& in) { NotBuilt(in); }
void StatementClg(Interpreter& in) { NotBuilt(in); }
void StatementDraw(Interpreter& in) { NotBuilt(in); }
void StatementEnvelope(Interpreter& in) { NotBuilt(in); }
void StatementGcol(Interpreter& in) { NotBuilt(in); }
void StatementMode(Interpreter& in) { NotBuilt(in); }
void StatementMove(Interpreter& in) { NotBuilt(in); }
void StatementPlot(Interpreter& in) { NotBuilt(in); }
void StatementColour(Interpreter& in) { NotBuilt(in); }
void StatementOsint(Interpreter& in) { NotBuilt(in); }
void StatementMkdir(Interpreter& in) { NotBuilt(in); }
void StatementRmdir(Interpreter& in) { NotBuilt(in); }
void StatementChdir(Interpreter& in) { NotBuilt(in); }
void StatementMouse(Interpreter& in) { NotBuilt(in); }
void StatementPoke(Interpreter& in) { NotBuilt(in); }
void StatementDoke(Interpreter& in) { NotBuilt(in); }
void StatementWoke(Interpreter& in) { NotBuilt(in); }
void StatementShell(Interpreter& in) { NotBuilt(in); }
void StatementBeep(Interpreter& in) { NotBuilt(in); }
void StatementPlay(Interpreter& in) { NotBuilt(in); }
void StatementProff(Interpreter& in) { NotBuilt(in); }
void StatementPron(Interpreter& in) { NotBuilt(in); }
void StatementPromptString(Interpreter& in) { NotBuilt(in); }
void FunctionOpenin(Interpreter& in) { NotBuilt(in); }
void FunctionPtr(Interpreter& in) { NotBuilt(in); }
void FunctionAdval(Interpreter& in) { NotBuilt(in); }
void FunctionBget(Interpreter& in) { NotBuilt(in); }
void FunctionExt(Interpreter& in) { NotBuilt(in); }
void FunctionOpenup(Interpreter& in) { NotBuilt(in); }
void FunctionOpenout(Interpreter& in) { NotBuilt(in); }
void FunctionPoint(Interpreter& in) { NotBuilt(in); }
void FunctionEof(Interpreter& in) { NotBuilt(in); }
void FunctionDirString(Interpreter& in) { NotBuilt(in); }
void FunctionSize(Interpreter& in) { NotBuilt(in); }
void FunctionPeek(Interpreter& in) { NotBuilt(in); }
void FunctionDeek(Interpreter& in) { NotBuilt(in); }
void FunctionWeek(Interpreter& in) { NotBuilt(in); }

}  // namespace lum
