// 8086 code on the virtual PC: a loop of ten million turns that adds into
// memory, entered as CALL enters a routine, with the machine's poll point
// between slices (a machine on a virtual clock, so no tick interrupts in).
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>

#include "platform/machine/machine.h"

namespace {

constexpr uint16_t kSegment = 0x2000;
constexpr uint16_t kEntry = 0x0100;
constexpr uint16_t kReturn = 0x0000;

// Ten million turns of five instructions: the outer loop runs 1000 times
// (BX), the inner 10000 (CX).
//   mov bx, 1000
// outer:
//   mov cx, 10000
// inner:
//   add [0200h], ax   ; a read and a write of memory each turn
//   inc ax
//   dec cx
//   jnz inner
//   dec bx
//   jnz outer
//   ret
constexpr std::initializer_list<uint8_t> kLoop{
    0xBB, 0xE8, 0x03,        // mov bx, 1000
    0xB9, 0x10, 0x27,        // mov cx, 10000
    0x01, 0x06, 0x00, 0x02,  // add [0200h], ax
    0x40,                    // inc ax
    0x49,                    // dec cx
    0x75, 0xF8,              // jnz inner
    0x4B,                    // dec bx
    0x75, 0xF2,              // jnz outer
    0xC3,                    // ret
};
constexpr uint64_t kTurns = 10'000'000;

void BM_TenMillionTurnLoop(benchmark::State& state) {
  pc::Machine machine(std::make_unique<pc::VirtualClock>());
  pc::Memory& memory = machine.memory();
  memory.Write8(kSegment, kReturn, pc::Machine::kNativeEntryOpcode);
  uint16_t at = kEntry;
  for (uint8_t b : kLoop) memory.Write8(kSegment, at++, b);
  const uint64_t start = machine.processor().instructions();
  for (auto _ : state) {
    pc::Registers r;
    r.ds = r.es = r.ss = kSegment;
    r.sp = 0xFF00;
    machine.processor().CallNear(pc::FarPointer{kEntry, kSegment}, kReturn, r);
    benchmark::DoNotOptimize(r.ax());
  }
  const uint64_t instructions = machine.processor().instructions() - start;
  state.counters["instructions/s"] =
      benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(int64_t(state.iterations() * kTurns));
}
BENCHMARK(BM_TenMillionTurnLoop)->Unit(benchmark::kMillisecond);

}  // namespace
