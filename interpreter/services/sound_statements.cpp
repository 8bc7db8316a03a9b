// SOUND and ENVELOPE hand their values to the resident sound handler through
// interrupt 80h, but only after finding its "QK" signature in front of the
// handler the vector points at; without it they evaluate their values (so
// their errors still come) and do nothing else. BEEP writes the bell
// character, which the console sounds as the BIOS beep; ADVAL reads no device.
#include "interpreter/core/console.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/statements.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

constexpr uint8_t kSoundVector = 0x80;
constexpr uint8_t kEnvelopeFunction = 0x60;
constexpr int kSoundValues = 4;
constexpr int kEnvelopeValues = 14;

// Looked up on every execution: the handler may come or go at any time.
bool ResidentHandlerPresent(Interpreter& in) {
  const pc::Memory& memory = in.machine.memory();
  const uint16_t offset = memory.Read16(uint32_t(kSoundVector) * 4);
  const uint16_t segment = memory.Read16(uint32_t(kSoundVector) * 4 + 2);
  return memory.Read8(segment, uint16_t(offset - 2)) == 'Q' &&
         memory.Read8(segment, uint16_t(offset - 1)) == 'K';
}

// Integer values separated by commas, each kept by `store(index, value)`.
template <typename Store>
void EvaluateIntegerList(Interpreter& in, int count, Store store) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) ExpectComma(in);
    store(i, EvaluateInteger(in));
  }
}

}  // namespace

void StatementSound(Interpreter& in) {
  EvaluateIntegerList(in, kSoundValues, [&](int i, int32_t v) {
    in.ws.SetWord(uint16_t(ws::kSoundBlock + 2 * i), uint16_t(v));
  });
  if (!ResidentHandlerPresent(in)) return;
  pc::Registers r;
  r.ax() = in.ws.Word(ws::kSoundBlock);
  r.bx() = in.ws.Word(ws::kSoundBlock + 2);
  r.cx() = in.ws.Word(ws::kSoundBlock + 4);
  r.dx() = in.ws.Word(ws::kSoundBlock + 6);
  r.ds = in.ws.segment();
  in.machine.Interrupt(kSoundVector, r);
}

void StatementEnvelope(Interpreter& in) {
  EvaluateIntegerList(in, kEnvelopeValues, [&](int i, int32_t v) {
    in.ws.SetByte(uint16_t(ws::kSoundBlock + i), uint8_t(v));
  });
  if (!ResidentHandlerPresent(in)) return;
  pc::Registers r;
  r.ah() = kEnvelopeFunction;
  r.al() = in.ws.Byte(ws::kSoundBlock);
  r.bx() = ws::kSoundBlock + 1;
  r.cx() = in.ws.segment();
  r.ds = in.ws.segment();
  in.machine.Interrupt(kSoundVector, r);
}

void StatementBeep(Interpreter& in) { OutputChar(in, 0x07); }

void FunctionAdval(Interpreter& in) { ReturnInteger(in, EvaluateFactorInteger(in) & 0xFFFF); }

}  // namespace lum
