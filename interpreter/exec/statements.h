#pragma once
// Every statement handler, one per token. A handler is entered with the
// position at the first non-blank byte after its keyword and returns with the
// position just after its statement; the statement loop goes on from there.
#include "interpreter/core/interpreter.h"

namespace lum {

using StatementHandler = void (*)(Interpreter&);

// Main tokens &C6-&FF (the table index is token - &C6; &FF is the extension dispatcher).
void StatementAuto(Interpreter& in);  // C6
void StatementDelete(Interpreter& in);  // C7
void StatementLoad(Interpreter& in);  // C8
void StatementList(Interpreter& in);  // C9
void StatementNew(Interpreter& in);  // CA
void StatementOld(Interpreter& in);  // CB
void StatementRenumber(Interpreter& in);  // CC
void StatementSave(Interpreter& in);  // CD
void StatementPut(Interpreter& in);  // CE
void StatementPtrAssign(Interpreter& in);  // CF
void StatementPageAssign(Interpreter& in);  // D0
void StatementTimeAssign(Interpreter& in);  // D1
void StatementLomemAssign(Interpreter& in);  // D2
void StatementHimemAssign(Interpreter& in);  // D3
void StatementSound(Interpreter& in);  // D4
void StatementBput(Interpreter& in);  // D5
void StatementCall(Interpreter& in);  // D6
void StatementChain(Interpreter& in);  // D7
void StatementClear(Interpreter& in);  // D8
void StatementClose(Interpreter& in);  // D9
void StatementClg(Interpreter& in);  // DA
void StatementCls(Interpreter& in);  // DB
void StatementData(Interpreter& in);  // DC
void StatementDef(Interpreter& in);  // DD
void StatementDim(Interpreter& in);  // DE
void StatementDraw(Interpreter& in);  // DF
void StatementEnd(Interpreter& in);  // E0
void StatementEndproc(Interpreter& in);  // E1
void StatementEnvelope(Interpreter& in);  // E2
void StatementFor(Interpreter& in);  // E3
void StatementGosub(Interpreter& in);  // E4
void StatementGoto(Interpreter& in);  // E5
void StatementGcol(Interpreter& in);  // E6
void StatementIf(Interpreter& in);  // E7
void StatementInput(Interpreter& in);  // E8
void StatementLet(Interpreter& in);  // E9
void StatementLocal(Interpreter& in);  // EA
void StatementMode(Interpreter& in);  // EB
void StatementMove(Interpreter& in);  // EC
void StatementNext(Interpreter& in);  // ED
void StatementOn(Interpreter& in);  // EE
void StatementVdu(Interpreter& in);  // EF
void StatementPlot(Interpreter& in);  // F0
void StatementPrint(Interpreter& in);  // F1
void StatementProc(Interpreter& in);  // F2
void StatementRead(Interpreter& in);  // F3
void StatementRem(Interpreter& in);  // F4
void StatementRepeat(Interpreter& in);  // F5
void StatementReport(Interpreter& in);  // F6
void StatementRestore(Interpreter& in);  // F7
void StatementReturn(Interpreter& in);  // F8
void StatementRun(Interpreter& in);  // F9
void StatementStop(Interpreter& in);  // FA
void StatementColour(Interpreter& in);  // FB
void StatementTrace(Interpreter& in);  // FC
void StatementUntil(Interpreter& in);  // FD
void StatementWidth(Interpreter& in);  // FE

// Extension statements &FF &C0-&D4.
void StatementOsint(Interpreter& in);  // FF C0
void StatementHelp(Interpreter& in);  // FF C1
void StatementOscli(Interpreter& in);  // FF C2
void StatementWhile(Interpreter& in);  // FF C3
void StatementEndwhile(Interpreter& in);  // FF C4
void StatementMkdir(Interpreter& in);  // FF C5
void StatementRmdir(Interpreter& in);  // FF C6
void StatementChdir(Interpreter& in);  // FF C7
void StatementMouse(Interpreter& in);  // FF C8
void StatementPoke(Interpreter& in);  // FF C9
void StatementDoke(Interpreter& in);  // FF CA
void StatementWoke(Interpreter& in);  // FF CB
void StatementShell(Interpreter& in);  // FF CC
void StatementLprint(Interpreter& in);  // FF CD
void StatementLlist(Interpreter& in);  // FF CE
void StatementBeep(Interpreter& in);  // FF CF
void StatementPlay(Interpreter& in);  // FF D0
void StatementProff(Interpreter& in);  // FF D1
void StatementPron(Interpreter& in);  // FF D2
void StatementPromptString(Interpreter& in);  // FF D3
void StatementBye(Interpreter& in);  // FF D4

}  // namespace lum
