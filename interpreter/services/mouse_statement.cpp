// MOUSE ON, MOUSE OFF, MOUSE TO x, y and MOUSE x, y, b through the mouse
// driver on INT 33h, when start-up found one; without a driver the forms
// that read give 0, 0, 0 and the others only keep the last position.
#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/variables.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

constexpr uint8_t kMouseInterrupt = 0x33;
enum MouseFunction : uint16_t { kShow = 1, kHide = 2, kReadState = 3, kSetPosition = 4 };

bool DriverPresent(const Interpreter& in) { return in.ws.Word(ws::kMouseAbsent) == 0; }

pc::Registers CallDriver(Interpreter& in, uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Registers r;
  r.ax() = function;
  r.cx() = cx;
  r.dx() = dx;
  in.machine.Interrupt(kMouseInterrupt, r);
  return r;
}

void AssignMouseValue(Interpreter& in, uint16_t value) {
  const VariableRef target = TargetReference(in);
  if (type::IsString(target.type)) RaiseErrorNumber(err::kTypeMismatch);
  StoreNumber(in, target, NumericValue::Integer(int16_t(value)));
}

void ReadMouse(Interpreter& in) {
  uint16_t x = 0, y = 0, buttons = 0;
  SkipSpaces(in);
  const VariableRef first = TargetReference(in);
  if (type::IsString(first.type)) RaiseErrorNumber(err::kTypeMismatch);
  if (DriverPresent(in)) {
    const pc::Registers r = CallDriver(in, kReadState);
    x = r.c.x;
    y = r.d.x;
    buttons = r.b.x;
  }
  in.ws.SetWord(ws::kMouseX, x);
  in.ws.SetWord(ws::kMouseY, y);
  in.ws.SetWord(ws::kMouseButtons, buttons);
  StoreNumber(in, first, NumericValue::Integer(int16_t(x)));
  ExpectComma(in);
  SkipSpaces(in);
  AssignMouseValue(in, y);
  ExpectComma(in);
  SkipSpaces(in);
  AssignMouseValue(in, buttons);
}

}  // namespace

void StatementMouse(Interpreter& in) {
  const uint8_t form = SkipSpaces(in);
  if (form == token::kOn || form == token::kOff) {
    ++in.position;
    if (DriverPresent(in)) CallDriver(in, form == token::kOn ? kShow : kHide);
  } else if (form == token::kTo) {
    ++in.position;
    const int32_t x = EvaluateInteger(in);
    ExpectComma(in);
    const int32_t y = EvaluateInteger(in);
    in.ws.SetWord(ws::kMouseX, uint16_t(x));
    in.ws.SetWord(ws::kMouseY, uint16_t(y));
    if (DriverPresent(in)) CallDriver(in, kSetPosition, uint16_t(x), uint16_t(y));
  } else {
    ReadMouse(in);
  }
}

}  // namespace lum
