// 10 MB written and read back byte by byte through a buffered channel, on the
// DOS file layer over a temporary directory: the cost of BPUT# and BGET#
// without the evaluator.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "interpreter/core/interpreter.h"
#include "interpreter/services/channels.h"
#include "platform/dos/file_services.h"
#include "platform/machine/machine.h"

namespace {

// Stands in for the console and printer that FileServices takes: output is dropped, no key is ever
// waiting, and a read that happens anyway gets a carriage return at once.
class NoDevices : public pc::StandardDevices {
 public:
  void ConsoleWrite(uint8_t) override {}
  bool ConsoleInputReady() override { return false; }
  uint8_t ConsoleRead() override { return '\r'; }
  void PrinterWrite(uint8_t) override {}
};

constexpr uint32_t kBytes = 10 * 1024 * 1024;

void BM_ChannelBytesWrittenAndReadBack(benchmark::State& state) {
  // The process id keeps two runs at the same time out of each other's directory, which is removed
  // whole at the end.
  const auto dir = std::filesystem::temp_directory_path() / ("lumbench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  pc::Machine machine;
  NoDevices devices;
  pc::FileServices files(machine.memory(), pc::DriveMap::FromSpec("", dir.string()), devices);
  // Interrupt 21h leads to this native entry, which passes the registers to the file layer. The
  // lambda holds files by reference, so files has to outlive every call made through the vector.
  machine.SetVector(0x21, machine.AddNativeEntry([&](pc::Registers& r) { files.Dispatch(r); }));
  lum::Interpreter in(machine);
  in.ws = lum::Workspace(machine.memory().At(0x1000), 0x1000);
  in.channel_segment = 0x2000;

  for (auto _ : state) {
    const uint16_t out = lum::OpenChannel(in, "BENCH.DAT", lum::OpenMode::Output);
    for (uint32_t i = 0; i < kBytes; ++i) lum::ChannelWriteByte(in, out, uint8_t(i));
    lum::CloseChannel(in, out);
    const uint16_t back = lum::OpenChannel(in, "BENCH.DAT", lum::OpenMode::Input);
    uint32_t sum = 0;
    // The bytes repeat 0 to 255, 40960 times over, so the sum comes to 40960 * 32640 = 1336934400
    // and fits in 32 bits.
    for (uint32_t i = 0; i < kBytes; ++i) sum += lum::ChannelReadByte(in, back);
    lum::CloseChannel(in, back);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kBytes);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ChannelBytesWrittenAndReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
