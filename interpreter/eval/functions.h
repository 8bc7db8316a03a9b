#pragma once
// Every built-in function, one per token. A handler is entered with the
// position just after its token and leaves its result in the evaluator's
// result registers (Interpreter::result_type, number, string_length).
#include "interpreter/core/interpreter.h"

namespace lum {

using FunctionHandler = void (*)(Interpreter&);

// Tokens &8D-&C5.
void FunctionLineNumber(Interpreter& in);  // 8D
void FunctionOpenin(Interpreter& in);  // 8E
void FunctionPtr(Interpreter& in);  // 8F
void FunctionPage(Interpreter& in);  // 90
void FunctionTime(Interpreter& in);  // 91
void FunctionLomem(Interpreter& in);  // 92
void FunctionHimem(Interpreter& in);  // 93
void FunctionAbs(Interpreter& in);  // 94
void FunctionAcs(Interpreter& in);  // 95
void FunctionAdval(Interpreter& in);  // 96
void FunctionAsc(Interpreter& in);  // 97
void FunctionAsn(Interpreter& in);  // 98
void FunctionAtn(Interpreter& in);  // 99
void FunctionBget(Interpreter& in);  // 9A
void FunctionCos(Interpreter& in);  // 9B
void FunctionCount(Interpreter& in);  // 9C
void FunctionDeg(Interpreter& in);  // 9D
void FunctionErl(Interpreter& in);  // 9E
void FunctionErr(Interpreter& in);  // 9F
void FunctionEval(Interpreter& in);  // A0
void FunctionExp(Interpreter& in);  // A1
void FunctionExt(Interpreter& in);  // A2
void FunctionFalse(Interpreter& in);  // A3
void FunctionFn(Interpreter& in);  // A4
void FunctionGet(Interpreter& in);  // A5
void FunctionInkey(Interpreter& in);  // A6
void FunctionInstr(Interpreter& in);  // A7
void FunctionInt(Interpreter& in);  // A8
void FunctionLen(Interpreter& in);  // A9
void FunctionLn(Interpreter& in);  // AA
void FunctionLog(Interpreter& in);  // AB
void FunctionNot(Interpreter& in);  // AC
void FunctionOpenup(Interpreter& in);  // AD
void FunctionOpenout(Interpreter& in);  // AE
void FunctionPi(Interpreter& in);  // AF
void FunctionPoint(Interpreter& in);  // B0
void FunctionPos(Interpreter& in);  // B1
void FunctionRad(Interpreter& in);  // B2
void FunctionRnd(Interpreter& in);  // B3
void FunctionSgn(Interpreter& in);  // B4
void FunctionSin(Interpreter& in);  // B5
void FunctionSqr(Interpreter& in);  // B6
void FunctionTan(Interpreter& in);  // B7
void FunctionTop(Interpreter& in);  // B8
void FunctionTrue(Interpreter& in);  // B9
void FunctionUsr(Interpreter& in);  // BA
void FunctionVal(Interpreter& in);  // BB
void FunctionVpos(Interpreter& in);  // BC
void FunctionChrString(Interpreter& in);  // BD
void FunctionGetString(Interpreter& in);  // BE
void FunctionInkeyString(Interpreter& in);  // BF
void FunctionLeftString(Interpreter& in);  // C0
void FunctionMidString(Interpreter& in);  // C1
void FunctionRightString(Interpreter& in);  // C2
void FunctionStrString(Interpreter& in);  // C3
void FunctionStringString(Interpreter& in);  // C4
void FunctionEof(Interpreter& in);  // C5

// Extension functions &FF &80-&89.
void FunctionVarptr(Interpreter& in);  // FF 80
void FunctionFree(Interpreter& in);  // FF 81
void FunctionVartop(Interpreter& in);  // FF 82
void FunctionSeg(Interpreter& in);  // FF 83
void FunctionDirString(Interpreter& in);  // FF 84
void FunctionFileseg(Interpreter& in);  // FF 85
void FunctionSize(Interpreter& in);  // FF 86
void FunctionPeek(Interpreter& in);  // FF 87
void FunctionDeek(Interpreter& in);  // FF 88
void FunctionWeek(Interpreter& in);  // FF 89

}  // namespace lum
