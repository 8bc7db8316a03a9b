// The operators for any two numbers, taken out of line: the four real
// operators and the relations on reals taken apart in place, the others by
// the operator tables; and real to integer and the order of two reals. The
// real routines themselves are inline, in real_routines.h.
#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/real_parts.h"

namespace lum {
namespace {

using real::kImpliedBit;

constexpr bool BothIntegers(NumericValue a, NumericValue b) { return (a.exponent | b.exponent) == 0; }

NumericValue Truth(bool b) { return NumericValue::Integer(b ? -1 : 0); }

// The operators these routines do not work in place, on two numbers not
// both integers: both as reals, by the real table. Once, out of line, for
// the rarer case.
[[gnu::noinline]] NumericValue RealsByTable(uint8_t code, NumericValue a, NumericValue b) {
  return kRealRoutines[code](IntegerToReal(a), IntegerToReal(b));
}

[[gnu::always_inline]] inline NumericValue ByTables(uint8_t code, NumericValue a, NumericValue b) {
  if (BothIntegers(a, b)) return kIntegerRoutines[code](a, b);
  return RealsByTable(code, a, b);
}

// An integer sum that overflows is the sum of the two as reals, which is
// what opening both as reals gives.
NumericValue AddNumbers(NumericValue a, NumericValue b) {
  int32_t r;
  if (BothIntegers(a, b) && !__builtin_add_overflow(a.integer(), b.integer(), &r)) return NumericValue::Integer(r);
  return real::Close(real::Sum(OpenAsReal(a), OpenAsReal(b)));
}

// A zero's sign plays no part in a sum, so b's is turned whatever b is.
NumericValue SubtractNumbers(NumericValue a, NumericValue b) {
  int32_t r;
  if (BothIntegers(a, b) && !__builtin_sub_overflow(a.integer(), b.integer(), &r)) return NumericValue::Integer(r);
  real::Unpacked y = OpenAsReal(b);
  y.sign ^= kSignBit;
  return real::Close(real::Sum(OpenAsReal(a), y));
}

// Two integers keep the integer routine's truncated top word when their
// product leaves the integer range.
NumericValue MultiplyNumbers(NumericValue a, NumericValue b) {
  if (BothIntegers(a, b)) return kIntegerRoutines[op::kMultiply](a, b);
  return real::Close(real::Product(OpenAsReal(a), OpenAsReal(b)));
}

// Two integers divide as reals too.
NumericValue DivideNumbers(NumericValue a, NumericValue b) {
  const real::Unpacked x = OpenAsReal(a), y = OpenAsReal(b);
  if (y.magnitude == 0) RaiseErrorNumber(err::kDivisionByZero);
  if (x.magnitude == 0) return kZero;
  return real::Close(real::Quotient(x, y));
}

// Two numbers as two words in their order: integers as they are, anything
// else with both as reals.
struct Ordered {
  int64_t a, b;
};

[[gnu::always_inline]] inline Ordered InOrder(NumericValue a, NumericValue b) {
  if (BothIntegers(a, b)) return {a.integer(), b.integer()};
  return {real::Order(IntegerToReal(a)), real::Order(IntegerToReal(b))};
}

NumericValue LessNumbers(NumericValue a, NumericValue b) {
  const Ordered o = InOrder(a, b);
  return Truth(o.a < o.b);
}
NumericValue GreaterNumbers(NumericValue a, NumericValue b) {
  const Ordered o = InOrder(a, b);
  return Truth(o.a > o.b);
}
NumericValue EqualNumbers(NumericValue a, NumericValue b) {
  const Ordered o = InOrder(a, b);
  return Truth(o.a == o.b);
}
NumericValue NotEqualNumbers(NumericValue a, NumericValue b) {
  const Ordered o = InOrder(a, b);
  return Truth(o.a != o.b);
}
NumericValue LessEqualNumbers(NumericValue a, NumericValue b) {
  const Ordered o = InOrder(a, b);
  return Truth(o.a <= o.b);
}
NumericValue GreaterEqualNumbers(NumericValue a, NumericValue b) {
  const Ordered o = InOrder(a, b);
  return Truth(o.a >= o.b);
}

NumericValue AndNumbers(NumericValue a, NumericValue b) { return ByTables(op::kAnd, a, b); }
NumericValue DivNumbers(NumericValue a, NumericValue b) { return ByTables(op::kDiv, a, b); }
NumericValue EorNumbers(NumericValue a, NumericValue b) { return ByTables(op::kEor, a, b); }
NumericValue ModNumbers(NumericValue a, NumericValue b) { return ByTables(op::kMod, a, b); }
NumericValue OrNumbers(NumericValue a, NumericValue b) { return ByTables(op::kOr, a, b); }
// Powers of reals are common enough (x^2.5, 2^(n/12)) to go to their
// routine at once.
NumericValue PowerNumbers(NumericValue a, NumericValue b) {
  if (BothIntegers(a, b)) return kIntegerRoutines[op::kPower](a, b);
  return RealPower(IntegerToReal(a), IntegerToReal(b));
}

}  // namespace

const OperatorRoutine kOperatorRoutines[16] = {
    AndNumbers,       DivNumbers,      EorNumbers,          ModNumbers,   OrNumbers,     // AND DIV EOR MOD OR
    LessEqualNumbers, NotEqualNumbers, GreaterEqualNumbers, LessNumbers,  EqualNumbers,  // <= <> >= < =
    MultiplyNumbers,  AddNumbers,      GreaterNumbers,      SubtractNumbers, PowerNumbers, DivideNumbers,  // * + > - ^ /
};

int32_t RealToInteger(NumericValue v) {
  if (v.exponent == 0) return v.integer();
  if (v.exponent >= 159) RaiseErrorNumber(err::kTooBig);
  int shift = 159 - v.exponent;
  uint32_t magnitude = shift >= 32 ? 0 : (v.mantissa | kImpliedBit) >> shift;
  return int32_t(v.is_negative() ? 0u - magnitude : magnitude);
}

int RealCompare(NumericValue a, NumericValue b) {
  const int64_t x = real::Order(a), y = real::Order(b);
  return (x > y) - (x < y);
}

}  // namespace lum
