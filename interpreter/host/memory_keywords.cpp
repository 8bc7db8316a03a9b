// PEEK, WEEK, DEEK, POKE, WOKE, DOKE reach any segment:offset of the virtual
// PC's 1 MiB (never host memory), and OSINT calls any interrupt with its
// registers taken from, and given back to, the resident integer variables.
#include <stdexcept>

#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/not_built.h"
#include "interpreter/exec/statements.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

// "segment, offset": two full integer expressions, no brackets.
uint32_t EvaluateAddress(Interpreter& in) {
  const uint16_t segment = uint16_t(EvaluateInteger(in));
  ExpectComma(in);
  const uint16_t offset = uint16_t(EvaluateInteger(in));
  return pc::Linear(segment, offset);
}

// The value to store after "segment, offset,".
struct Poke {
  uint32_t address;
  uint32_t value;
};
Poke EvaluatePoke(Interpreter& in) {
  const uint32_t address = EvaluateAddress(in);
  ExpectComma(in);
  return {address, uint32_t(EvaluateInteger(in))};
}

// Resident integer variables as OSINT's register block.
uint16_t ResidentAddress(char letter) { return uint16_t(ws::kResidentIntegers + 4 * (letter - '@')); }
uint16_t LowWordOf(Interpreter& in, char letter) { return in.ws.Word(ResidentAddress(letter)); }
void SetLowWordOf(Interpreter& in, char letter, uint16_t v) { in.ws.SetWord(ResidentAddress(letter), v); }

}  // namespace

void FunctionPeek(Interpreter& in) { ReturnInteger(in, in.machine.memory().Read8(EvaluateAddress(in))); }
void FunctionWeek(Interpreter& in) { ReturnInteger(in, in.machine.memory().Read16(EvaluateAddress(in))); }
void FunctionDeek(Interpreter& in) {
  ReturnInteger(in, int32_t(in.machine.memory().Read32(EvaluateAddress(in))));
}

void StatementPoke(Interpreter& in) {
  const Poke p = EvaluatePoke(in);
  in.machine.memory().Write8(p.address, uint8_t(p.value));
}
void StatementWoke(Interpreter& in) {
  const Poke p = EvaluatePoke(in);
  in.machine.memory().Write16(p.address, uint16_t(p.value));
}
void StatementDoke(Interpreter& in) {
  const Poke p = EvaluatePoke(in);
  in.machine.memory().Write32(p.address, p.value);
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
  try {
    in.machine.Interrupt(n, r);
  } catch (const std::runtime_error&) {
    NotBuilt(in);  // a vector into machine code, until the virtual PC runs 8086 code
  }
  SetLowWordOf(in, 'A', r.ax());
  SetLowWordOf(in, 'B', r.bx());
  SetLowWordOf(in, 'C', r.cx());
  SetLowWordOf(in, 'D', r.dx());
  SetLowWordOf(in, 'X', r.si);
  SetLowWordOf(in, 'Y', r.di);
  SetLowWordOf(in, 'F', r.flags);
}

}  // namespace lum
