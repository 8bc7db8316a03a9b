// Drawing through the console device in the largest 16-colour mode: lines
// across the screen (DRAW) and whole-screen clears (CLG), without the
// interpreter in front.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/bios/rom_bios.h"
#include "platform/devices/keyboard_controller.h"
#include "platform/dos/console_device.h"

namespace {

class NoDisplay : public pc::DisplaySink {
 public:
  void Display(uint8_t) override {}
};

// Members are built in declaration order, and the later ones take references to the earlier ones,
// so machine must stay first and console last.
struct Screen {
  pc::Machine machine{std::make_unique<pc::VirtualClock>()};
  pc::KeyboardController keys{machine};
  pc::RomBios bios{machine, keys, 0};
  NoDisplay display;
  pc::ConsoleDevice console{bios.video().screen(), display};

  explicit Screen(uint8_t mode) {
    console.AttachGraphics(bios.video().graphics());
    pc::Registers r;
    // The mode is one byte, so AH becomes 0, the BIOS call that sets the video mode.
    r.ax() = mode;
    machine.Interrupt(0x10, r);
  }
  void Plot(uint8_t k, int x, int y) {
    // Coordinates go out low byte first: y = 479 is sent as 0xDF, 0x01.
    for (int b : {0x19, int(k), x & 0xFF, (x >> 8) & 0xFF, y & 0xFF, (y >> 8) & 0xFF}) console.Write(uint8_t(b));
  }
};

void BM_DrawLinesAcrossMode12(benchmark::State& state) {
  Screen s(0x12);
  int y = 0;
  for (auto _ : state) {
    s.Plot(4, 0, y);
    s.Plot(5, 639, 479 - y);
    y = (y + 1) % 480;
  }
  // A line spans 640 columns but at most 480 rows, so it counts as one pixel per column whatever
  // its slope.
  state.SetItemsProcessed(state.iterations() * 640);  // pixels
}
BENCHMARK(BM_DrawLinesAcrossMode12);

void BM_ClgMode12(benchmark::State& state) {
  Screen s(0x12);
  for (auto _ : state) s.console.Write(0x10);
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_ClgMode12);

}  // namespace
