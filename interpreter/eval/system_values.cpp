// The built-in values that read the interpreter's own state: the memory
// pointers, the error registers, the output column, the cursor, the clock,
// TRUE and FALSE, and the extension values VARPTR(, FREE, VARTOP, SEG and
// FILESEG. Words and bytes come back zero-extended.
#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/variables.h"

namespace lum {
namespace {

void ReturnWord(Interpreter& in, uint16_t address) { ReturnInteger(in, in.ws.Word(address)); }

}  // namespace

void FunctionPage(Interpreter& in) { ReturnWord(in, ws::kPage); }
void FunctionLomem(Interpreter& in) { ReturnWord(in, ws::kLomem); }
void FunctionHimem(Interpreter& in) { ReturnWord(in, ws::kHimem); }
void FunctionVartop(Interpreter& in) { ReturnWord(in, ws::kVartop); }
void FunctionErl(Interpreter& in) { ReturnWord(in, ws::kErl); }
void FunctionFileseg(Interpreter& in) { ReturnWord(in, ws::kChannelSegment); }
void FunctionErr(Interpreter& in) { ReturnInteger(in, in.ws.Byte(ws::kErr)); }
void FunctionCount(Interpreter& in) { ReturnInteger(in, in.ws.Byte(ws::kCount)); }
void FunctionTrue(Interpreter& in) { ReturnInteger(in, -1); }
void FunctionFalse(Interpreter& in) { ReturnInteger(in, 0); }
void FunctionSeg(Interpreter& in) { ReturnInteger(in, in.ws.segment()); }
void FunctionTime(Interpreter& in) { ReturnInteger(in, int32_t(ReadClock(in))); }

// TOP is the token TO with the letter P straight after it.
void FunctionTop(Interpreter& in) {
  if (in.ws.Byte(in.position) != 'P') RaiseErrorNumber(err::kSyntax);
  ++in.position;
  ReturnWord(in, ws::kTop);
}

void FunctionPos(Interpreter& in) {
  uint8_t column, row;
  GetCursor(in, column, row);
  ReturnInteger(in, column);
}

void FunctionVpos(Interpreter& in) {
  uint8_t column, row;
  GetCursor(in, column, row);
  ReturnInteger(in, row);
}

// Measured now, so what the expression has pushed so far is not free.
void FunctionFree(Interpreter& in) { ReturnInteger(in, uint16_t(in.stack_top - in.ws.vartop())); }

// The address of a place that already exists: nothing is created, and a name
// without a variable is a syntax error rather than "No such variable".
void FunctionVarptr(Interpreter& in) {
  SkipSpaces(in);
  const uint8_t b = in.ws.Byte(in.position);
  const bool indirection = b == '?' || b == '!' || b == '$';
  if (!indirection) {
    const uint16_t name = in.position;
    if (FindName(in).status != NameStatus::Found) RaiseErrorNumber(err::kSyntax);
    in.position = name;
  }
  const VariableRef place = ReadReference(in);
  ExpectCloseBracket(in);
  ReturnInteger(in, place.address);
}

}  // namespace lum
