#include "interpreter/compiler/function_rules.h"

#include <array>

#include "interpreter/core/tokens.h"
#include "interpreter/core/workspace.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/vm/maths_kernels.h"

namespace lum::compiler {

namespace {

using vm::Op;

constexpr FunctionRule Word(uint16_t address) {
  FunctionRule r;
  r.form = FunctionForm::kFixedWord;
  r.address = address;
  return r;
}
constexpr FunctionRule Byte(uint16_t address) {
  FunctionRule r;
  r.form = FunctionForm::kFixedByte;
  r.address = address;
  return r;
}
constexpr FunctionRule Form(FunctionForm form, Kind result = Kind::kNumber) {
  FunctionRule r;
  r.form = form;
  r.result = result;
  return r;
}
constexpr FunctionRule Constant(NumericValue v) {
  FunctionRule r = Form(FunctionForm::kConstant);
  r.value = v;
  return r;
}
constexpr FunctionRule Kernel(vm::MathsKernel k) {
  FunctionRule r = Form(FunctionForm::kKernelOfFactor);
  r.kernel = uint32_t(k);
  return r;
}
constexpr FunctionRule OfString(Op op) {
  FunctionRule r = Form(FunctionForm::kOfStringFactor);
  r.op = op;
  return r;
}
constexpr FunctionRule Cut(uint8_t cut) {
  FunctionRule r = Form(FunctionForm::kCut, Kind::kString);
  r.cut = cut;
  return r;
}

using vm::MathsKernel;

// By token, from 0x8D.
constexpr std::array<FunctionRule, kLastFunctionToken - kFirstFunctionToken + 1> kRules = {
    Form(FunctionForm::kLineNumber),  // 8D the encoded line number
    FunctionRule{},                   // 8E OPENIN
    FunctionRule{},                   // 8F PTR
    Word(ws::kPage),                  // 90 PAGE
    Form(FunctionForm::kClock),       // 91 TIME
    Word(ws::kLomem),                 // 92 LOMEM
    Word(ws::kHimem),                 // 93 HIMEM
    Kernel(MathsKernel::kAbs),        // 94 ABS
    Kernel(MathsKernel::kAcs),        // 95 ACS
    FunctionRule{},                   // 96 ADVAL
    OfString(Op::kAsc),               // 97 ASC
    Kernel(MathsKernel::kAsn),        // 98 ASN
    Kernel(MathsKernel::kAtn),        // 99 ATN
    FunctionRule{},                   // 9A BGET
    Kernel(MathsKernel::kCos),        // 9B COS
    Byte(ws::kCount),                 // 9C COUNT
    Kernel(MathsKernel::kDeg),        // 9D DEG
    Word(ws::kErl),                   // 9E ERL
    Byte(ws::kErr),                   // 9F ERR
    FunctionRule{},                   // A0 EVAL
    Kernel(MathsKernel::kExp),        // A1 EXP
    FunctionRule{},                   // A2 EXT
    Constant(NumericValue::Integer(0)),   // A3 FALSE
    FunctionRule{},                   // A4 FN
    FunctionRule{},                   // A5 GET
    FunctionRule{},                   // A6 INKEY
    Form(FunctionForm::kInstr),       // A7 INSTR(
    Kernel(MathsKernel::kInt),        // A8 INT
    OfString(Op::kLength),            // A9 LEN
    Kernel(MathsKernel::kLn),         // AA LN
    Kernel(MathsKernel::kLog),        // AB LOG
    Form(FunctionForm::kNot),         // AC NOT
    FunctionRule{},                   // AD OPENUP
    FunctionRule{},                   // AE OPENOUT
    Constant(kPi),                    // AF PI
    FunctionRule{},                   // B0 POINT(
    FunctionRule{},                   // B1 POS
    Kernel(MathsKernel::kRad),        // B2 RAD
    Form(FunctionForm::kRandom),      // B3 RND
    Kernel(MathsKernel::kSgn),        // B4 SGN
    Kernel(MathsKernel::kSin),        // B5 SIN
    Kernel(MathsKernel::kSqr),        // B6 SQR
    Kernel(MathsKernel::kTan),        // B7 TAN
    Form(FunctionForm::kTop),         // B8 TO (TOP)
    Constant(NumericValue::Integer(-1)),  // B9 TRUE
    FunctionRule{},                   // BA USR
    OfString(Op::kVal),               // BB VAL
    FunctionRule{},                   // BC VPOS
    Form(FunctionForm::kChr, Kind::kString),  // BD CHR$
    FunctionRule{},                   // BE GET$
    FunctionRule{},                   // BF INKEY$
    Cut(0),                           // C0 LEFT$(
    Cut(2),                           // C1 MID$(
    Cut(1),                           // C2 RIGHT$(
    Form(FunctionForm::kStr, Kind::kString),     // C3 STR$
    Form(FunctionForm::kRepeat, Kind::kString),  // C4 STRING$(
    FunctionRule{},                   // C5 EOF
};

}  // namespace

const FunctionRule& RuleOf(uint8_t token) { return kRules[token - kFirstFunctionToken]; }

}  // namespace lum::compiler
