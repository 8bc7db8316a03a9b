// Line entry and jumps: tokenising a typical line, and finding a line in a
// program of a thousand lines (what GOTO and GOSUB do for every jump).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "interpreter/core/program_store.h"
#include "interpreter/core/tokeniser.h"

namespace {

void BM_TokeniseLine(benchmark::State& state) {
  const std::string line = "FOR I%=1 TO 100:IF A$(I%)=\"x\" THEN PRINT TAB(10);I%,LEFT$(B$,2):GOTO 1000";
  const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(line.data()), line.size());
  std::array<uint8_t, 256> out;
  for (auto _ : state) benchmark::DoNotOptimize(lum::TokeniseText(text, 0, true, out));
  state.SetBytesProcessed(state.iterations() * int64_t(line.size()));
}
BENCHMARK(BM_TokeniseLine);

void BM_FindLine(benchmark::State& state) {
  std::vector<uint8_t> memory(0x10000);
  lum::Workspace ws(memory.data());
  ws.SetWord(lum::ws::kPage, lum::ws::kDefaultPage);
  lum::New(ws);
  const std::string text = "PRINT X";
  for (uint16_t n = 1000; n >= 1; --n) {
    lum::InsertLine(ws, ws.page(), n * 10, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, 0xFF00);
    lum::SealMarker(ws);
  }
  const uint16_t target = uint16_t(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(lum::FindLine(ws, target));
}
BENCHMARK(BM_FindLine)->Arg(10)->Arg(5000)->Arg(10000);

}  // namespace
