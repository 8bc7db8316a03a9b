#pragma once
// The actuals of a PROC or FN call as they wait on the ProgramStack, each
// above its formal's place, until every one is evaluated; then they go into
// their formals, the last first. In line: every call pushes and assigns each.
#include <cstdint>
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/eval/numeric_value.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"

namespace lum {

// A numeric actual from its lowest byte: the formal's TypeCode, its address,
// then the value as PushNumber leaves it. A string actual: the same two,
// then the string as PushString leaves it.
namespace actual {
constexpr uint16_t kType = 0, kAddress = 1, kValue = 3, kSize = 8;
}

// One push at a time, so that "No room" leaves the bytes it always left
// (it comes at one of them: the three together were refused).
[[gnu::noinline]] void PushNumericActualByParts(Interpreter& in, NumericValue v, VariableRef formal);

// The three pushes of a numeric actual in one where the room rule lets all
// of them through.
inline void PushNumericActual(Interpreter& in, NumericValue v, VariableRef formal) {
  const int32_t top = int32_t(in.stack_top) - actual::kSize;
  if (top < 0 || uint32_t(in.ws.vartop()) + kStackRoomMargin >= uint32_t(top)) [[unlikely]] {
    PushNumericActualByParts(in, v, formal);
    return;
  }
  // The bytes end at the old stack top, so they never wrap; the host keeps
  // words low byte first, as the Workspace does.
  uint8_t* p = in.ws.At(uint16_t(top));
  p[actual::kType] = formal.type;
  std::memcpy(p + actual::kAddress, &formal.address, 2);
  std::memcpy(p + actual::kValue, &v.mantissa, 4);
  p[actual::kValue + 4] = v.exponent;
  in.stack_top = uint16_t(top);
}

// The StringAccumulator's text as an actual.
void PushStringActual(Interpreter& in, VariableRef formal);

// The string actual on top into its formal.
[[gnu::noinline]] void AssignStringActual(Interpreter& in, VariableRef formal);

// The `count` actuals on top of the stack into their formals, the last
// first; they are read where they lie.
inline void AssignPushedActuals(Interpreter& in, unsigned count) {
  for (; count > 0; --count) {
    const uint8_t* p = in.ws.At(in.stack_top);
    const VariableRef formal{uint16_t(p[actual::kAddress] | p[actual::kAddress + 1] << 8), p[actual::kType]};
    if (type::IsString(formal.type)) {
      AssignStringActual(in, formal);
    } else {
      const NumericValue v = LoadNumber5(p + actual::kValue);
      DropStack(in, actual::kSize);
      StorePlaceNumber(in, formal, v);
    }
  }
}

}  // namespace lum
