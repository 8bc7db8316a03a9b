// PEEK, WEEK, DEEK, POKE, WOKE, DOKE reach any segment:offset of the virtual
// PC's 1 MiB (never host memory), and OSINT calls any interrupt with its
// registers taken from, and given back to, the resident integer variables.
// A word or double word at the end of a segment goes on at its start, as an
// 8086 access does: the offset wraps, never the segment.

#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/variables.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

struct Address {
  uint16_t segment;
  uint16_t offset;
};

// "segment, offset": two full integer expressions, no brackets.
Address EvaluateAddress(Interpreter& in) {
  const uint16_t segment = uint16_t(EvaluateInteger(in));
  ExpectComma(in);
  const uint16_t offset = uint16_t(EvaluateInteger(in));
  return {segment, offset};
}

// The value to store after "segment, offset,".
struct Poke {
  Address at;
  uint32_t value;
};
Poke EvaluatePoke(Interpreter& in) {
  const Address address = EvaluateAddress(in);
  ExpectComma(in);
  return {address, uint32_t(EvaluateInteger(in))};
}

// Resident integer variables as OSINT's register block.
uint16_t LowWordOf(Interpreter& in, char letter) { return in.ws.Word(ResidentIntegerAddress(uint8_t(letter))); }
void SetLowWordOf(Interpreter& in, char letter, uint16_t v) { in.ws.SetWord(ResidentIntegerAddress(uint8_t(letter)), v); }

}  // namespace

void FunctionPeek(Interpreter& in) {
  const Address a = EvaluateAddress(in);
  ReturnInteger(in, in.machine.memory().Read8(a.segment, a.offset));
}
void FunctionWeek(Interpreter& in) {
  const Address a = EvaluateAddress(in);
  ReturnInteger(in, in.machine.memory().Read16(a.segment, a.offset));
}
void FunctionDeek(Interpreter& in) {
  const Address a = EvaluateAddress(in);
  ReturnInteger(in, int32_t(in.machine.memory().Read32(a.segment, a.offset)));
}

void StatementPoke(Interpreter& in) {
  const Poke p = EvaluatePoke(in);
  in.machine.memory().Write8(p.at.segment, p.at.offset, uint8_t(p.value));
}
void StatementWoke(Interpreter& in) {
  const Poke p = EvaluatePoke(in);
  in.machine.memory().Write16(p.at.segment, p.at.offset, uint16_t(p.value));
}
void StatementDoke(Interpreter& in) {
  const Poke p = EvaluatePoke(in);
  in.machine.memory().Write32(p.at.segment, p.at.offset, p.value);
}

void StatementOsint(Interpreter& in) {
  const uint8_t n = uint8_t(EvaluateInteger(in));
  pc::Registers r;
  r.ax() = LowWordOf(in, 'A');
  r.bx() = LowWordOf(in, 'B');
  r.cx() = LowWordOf(in, 'C');
  r.dx() = LowWordOf(in, 'D');
  r.si = LowWordOf(in, 'X');
  r.di = LowWordOf(in, 'Y');
  r.ds = in.ws.segment();
  r.es = 0;
  r.bp = uint16_t(4 * n);
  in.machine.Interrupt(n, r);
  SetLowWordOf(in, 'A', r.ax());
  SetLowWordOf(in, 'B', r.bx());
  SetLowWordOf(in, 'C', r.cx());
  SetLowWordOf(in, 'D', r.dx());
  SetLowWordOf(in, 'X', r.si);
  SetLowWordOf(in, 'Y', r.di);
  SetLowWordOf(in, 'F', r.flags);
}

}  // namespace lum
