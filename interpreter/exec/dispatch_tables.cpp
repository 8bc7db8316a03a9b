// The dispatch tables, in token order. A token's handler is found by one
// indexed load; the extension prefix has a handler of its own.
#include "interpreter/exec/dispatch_tables.h"

namespace lum {

const StatementHandler kStatementTable[0x100 - kFirstStatementToken] = {
    StatementAuto,  // C6
    StatementDelete,  // C7
    StatementLoad,  // C8
    StatementList,  // C9
    StatementNew,  // CA
    StatementOld,  // CB
    StatementRenumber,  // CC
    StatementSave,  // CD
    StatementPut,  // CE
    StatementPtrAssign,  // CF
    StatementPageAssign,  // D0
    StatementTimeAssign,  // D1
    StatementLomemAssign,  // D2
    StatementHimemAssign,  // D3
    StatementSound,  // D4
    StatementBput,  // D5
    StatementCall,  // D6
    StatementChain,  // D7
    StatementClear,  // D8
    StatementClose,  // D9
    StatementClg,  // DA
    StatementCls,  // DB
    StatementData,  // DC
    StatementDef,  // DD
    StatementDim,  // DE
    StatementDraw,  // DF
    StatementEnd,  // E0
    StatementEndproc,  // E1
    StatementEnvelope,  // E2
    StatementFor,  // E3
    StatementGosub,  // E4
    StatementGoto,  // E5
    StatementGcol,  // E6
    StatementIf,  // E7
    StatementInput,  // E8
    StatementLet,  // E9
    StatementLocal,  // EA
    StatementMode,  // EB
    StatementMove,  // EC
    StatementNext,  // ED
    StatementOn,  // EE
    StatementVdu,  // EF
    StatementPlot,  // F0
    StatementPrint,  // F1
    StatementProc,  // F2
    StatementRead,  // F3
    StatementRem,  // F4
    StatementRepeat,  // F5
    StatementReport,  // F6
    StatementRestore,  // F7
    StatementReturn,  // F8
    StatementRun,  // F9
    StatementStop,  // FA
    StatementColour,  // FB
    StatementTrace,  // FC
    StatementUntil,  // FD
    StatementWidth,  // FE
    StatementExtension,  // FF
};

const StatementHandler kExtensionStatementTable[kLastExtensionStatement - kFirstExtensionStatement + 1] = {
    StatementOsint,  // C0
    StatementHelp,  // C1
    StatementOscli,  // C2
    StatementWhile,  // C3
    StatementEndwhile,  // C4
    StatementMkdir,  // C5
    StatementRmdir,  // C6
    StatementChdir,  // C7
    StatementMouse,  // C8
    StatementPoke,  // C9
    StatementDoke,  // CA
    StatementWoke,  // CB
    StatementShell,  // CC
    StatementLprint,  // CD
    StatementLlist,  // CE
    StatementBeep,  // CF
    StatementPlay,  // D0
    StatementProff,  // D1
    StatementPron,  // D2
    StatementPromptString,  // D3
    StatementBye,  // D4
};

const FunctionHandler kFunctionTable[kLastFunctionToken - kFirstFunctionToken + 1] = {
    FunctionLineNumber,  // 8D
    FunctionOpenin,  // 8E
    FunctionPtr,  // 8F
    FunctionPage,  // 90
    FunctionTime,  // 91
    FunctionLomem,  // 92
    FunctionHimem,  // 93
    FunctionAbs,  // 94
    FunctionAcs,  // 95
    FunctionAdval,  // 96
    FunctionAsc,  // 97
    FunctionAsn,  // 98
    FunctionAtn,  // 99
    FunctionBget,  // 9A
    FunctionCos,  // 9B
    FunctionCount,  // 9C
    FunctionDeg,  // 9D
    FunctionErl,  // 9E
    FunctionErr,  // 9F
    FunctionEval,  // A0
    FunctionExp,  // A1
    FunctionExt,  // A2
    FunctionFalse,  // A3
    FunctionFn,  // A4
    FunctionGet,  // A5
    FunctionInkey,  // A6
    FunctionInstr,  // A7
    FunctionInt,  // A8
    FunctionLen,  // A9
    FunctionLn,  // AA
    FunctionLog,  // AB
    FunctionNot,  // AC
    FunctionOpenup,  // AD
    FunctionOpenout,  // AE
    FunctionPi,  // AF
    FunctionPoint,  // B0
    FunctionPos,  // B1
    FunctionRad,  // B2
    FunctionRnd,  // B3
    FunctionSgn,  // B4
    FunctionSin,  // B5
    FunctionSqr,  // B6
    FunctionTan,  // B7
    FunctionTop,  // B8
    FunctionTrue,  // B9
    FunctionUsr,  // BA
    FunctionVal,  // BB
    FunctionVpos,  // BC
    FunctionChrString,  // BD
    FunctionGetString,  // BE
    FunctionInkeyString,  // BF
    FunctionLeftString,  // C0
    FunctionMidString,  // C1
    FunctionRightString,  // C2
    FunctionStrString,  // C3
    FunctionStringString,  // C4
    FunctionEof,  // C5
};

const FunctionHandler kExtensionFunctionTable[kLastExtensionFunction - kFirstExtensionFunction + 1] = {
    FunctionVarptr,  // 80
    FunctionFree,  // 81
    FunctionVartop,  // 82
    FunctionSeg,  // 83
    FunctionDirString,  // 84
    FunctionFileseg,  // 85
    FunctionSize,  // 86
    FunctionPeek,  // 87
    FunctionDeek,  // 88
    FunctionWeek,  // 89
};

}  // namespace lum
