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
constexpr FunctionRule Call(CallArguments arguments, Kind result = Kind::kNumber) {
  FunctionRule r = Form(FunctionForm::kCall, result);
  r.arguments = arguments;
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
    Call(CallArguments::kFactor),     // 8E OPENIN
    Call(CallArguments::kChannel),    // 8F PTR
    Word(ws::kPage),                  // 90 PAGE
    Form(FunctionForm::kClock),       // 91 TIME
    Word(ws::kLomem),                 // 92 LOMEM
    Word(ws::kHimem),                 // 93 HIMEM
    Kernel(MathsKernel::kAbs),        // 94 ABS
    Kernel(MathsKernel::kAcs),        // 95 ACS
    Call(CallArguments::kFactor),     // 96 ADVAL
    OfString(Op::kAsc),               // 97 ASC
    Kernel(MathsKernel::kAsn),        // 98 ASN
    Kernel(MathsKernel::kAtn),        // 99 ATN
    Call(CallArguments::kChannel),    // 9A BGET
    Kernel(MathsKernel::kCos),        // 9B COS
    Byte(ws::kCount),                 // 9C COUNT
    Kernel(MathsKernel::kDeg),        // 9D DEG
    Word(ws::kErl),                   // 9E ERL
    Byte(ws::kErr),                   // 9F ERR
    Call(CallArguments::kFactor),     // A0 EVAL (either kind)
    Kernel(MathsKernel::kExp),        // A1 EXP
    Call(CallArguments::kChannel),    // A2 EXT
    Constant(NumericValue::Integer(0)),   // A3 FALSE
    Call(CallArguments::kFn),         // A4 FN (either kind)
    Call(CallArguments::kOptionalBracket),  // A5 GET
    Call(CallArguments::kFactor),     // A6 INKEY
    Form(FunctionForm::kInstr),       // A7 INSTR(
    Kernel(MathsKernel::kInt),        // A8 INT
    OfString(Op::kLength),            // A9 LEN
    Kernel(MathsKernel::kLn),         // AA LN
    Kernel(MathsKernel::kLog),        // AB LOG
    Form(FunctionForm::kNot),         // AC NOT
    Call(CallArguments::kFactor),     // AD OPENUP
    Call(CallArguments::kFactor),     // AE OPENOUT
    Constant(kPi),                    // AF PI
    Call(CallArguments::kTwoAndBracket),  // B0 POINT(
    Call(CallArguments::kNone),       // B1 POS
    Kernel(MathsKernel::kRad),        // B2 RAD
    Form(FunctionForm::kRandom),      // B3 RND
    Kernel(MathsKernel::kSgn),        // B4 SGN
    Kernel(MathsKernel::kSin),        // B5 SIN
    Kernel(MathsKernel::kSqr),        // B6 SQR
    Kernel(MathsKernel::kTan),        // B7 TAN
    Form(FunctionForm::kTop),         // B8 TO (TOP)
    Constant(NumericValue::Integer(-1)),  // B9 TRUE
    Call(CallArguments::kFactor),     // BA USR
    OfString(Op::kVal),               // BB VAL
    Call(CallArguments::kNone),       // BC VPOS
    Form(FunctionForm::kChr, Kind::kString),  // BD CHR$
    Call(CallArguments::kNone, Kind::kString),    // BE GET$
    Call(CallArguments::kFactor, Kind::kString),  // BF INKEY$
    Cut(0),                           // C0 LEFT$(
    Cut(2),                           // C1 MID$(
    Cut(1),                           // C2 RIGHT$(
    Form(FunctionForm::kStr, Kind::kString),     // C3 STR$
    Form(FunctionForm::kRepeat, Kind::kString),  // C4 STRING$(
    Call(CallArguments::kChannel),    // C5 EOF
};

// By the byte after the prefix, from 0x80. FREE, VARTOP, SEG and FILESEG are
// read by the compiler itself (they read the Workspace's fixed words).
constexpr std::array<FunctionRule, kLastExtensionFunction - kFirstExtensionFunction + 1> kExtensionRules = {
    Call(CallArguments::kUnknown),                  // 80 VARPTR(
    FunctionRule{},                                 // 81 FREE
    FunctionRule{},                                 // 82 VARTOP
    FunctionRule{},                                 // 83 SEG
    Call(CallArguments::kFactor, Kind::kString),    // 84 DIR$
    FunctionRule{},                                 // 85 FILESEG
    Call(CallArguments::kFactor),                   // 86 SIZE
    Call(CallArguments::kTwoIntegers),              // 87 PEEK
    Call(CallArguments::kTwoIntegers),              // 88 DEEK
    Call(CallArguments::kTwoIntegers),              // 89 WEEK
};

}  // namespace

const FunctionRule& RuleOf(uint8_t token) { return kRules[token - kFirstFunctionToken]; }
const FunctionRule& ExtensionRuleOf(uint8_t second) { return kExtensionRules[second - kFirstExtensionFunction]; }

}  // namespace lum::compiler
