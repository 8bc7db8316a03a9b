#pragma once
// How each built-in function reads its arguments and what it gives: one rule
// per function token, the table the compiler reads the functions by.
#include <cstdint>

#include "interpreter/compiler/value_kind.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/vm/instruction.h"

namespace lum::compiler {

enum class FunctionForm : uint8_t {
  kCall,            // its handler, called with the text after its token
  kConstant,        // PI, TRUE, FALSE
  kLineNumber,      // the encoded line number after the token
  kFixedWord,       // a Workspace word (PAGE, LOMEM, HIMEM, ERL)
  kFixedByte,       // a Workspace byte (COUNT, ERR)
  kTop,             // TO followed by P
  kClock,           // TIME
  kKernelOfFactor,  // a maths function of one numeric factor
  kNot,
  kRandom,          // RND, RND(n)
  kOfStringFactor,  // a function (op) of one string factor: LEN, ASC, VAL
  kChr,             // CHR$ of an integer factor
  kStr,             // STR$ [~] of a factor
  kCut,             // LEFT$(, RIGHT$(, MID$(
  kRepeat,          // STRING$(
  kInstr,           // INSTR(
};

// What a called function reads after its token, so that the compiler knows
// where the text goes on after it.
enum class CallArguments : uint8_t {
  kUnknown,         // not known here: after the call, the text is read as it comes
  kNone,            // nothing
  kFactor,          // one factor
  kChannel,         // "#" and a factor (blanks before the "#")
  kFn,              // a name, and a bracketed list of expressions when the name ends with "("
  kOptionalBracket, // a bracketed expression, if a "(" follows the blanks (which are passed either way)
  kTwoAndBracket,   // an expression, ",", an expression, ")"
  kTwoIntegers,     // an expression, ",", an expression
};

struct FunctionRule {
  FunctionForm form = FunctionForm::kCall;
  CallArguments arguments = CallArguments::kUnknown;
  Kind result = Kind::kNumber;
  NumericValue value{};     // kConstant
  uint16_t address = 0;     // kFixedWord, kFixedByte
  uint32_t kernel = 0;      // kKernelOfFactor: index in the kernel table of the dispatch loop
  vm::Op op = vm::Op::kRaise;  // kOfStringFactor
  uint8_t cut = 0;          // kCut: 0 LEFT$, 1 RIGHT$, 2 MID$
};

// The rule for a function token (0x8D-0xC5).
const FunctionRule& RuleOf(uint8_t token);
// The rule for an extension function (the byte after the prefix, 0x80-0x89).
const FunctionRule& ExtensionRuleOf(uint8_t second);

}  // namespace lum::compiler
