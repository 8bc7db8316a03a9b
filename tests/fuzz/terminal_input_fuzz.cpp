// Whatever a terminal (or something posing as one) sends: keys, escape
// sequences cut anywhere, mouse reports in the SGR form and answers to the
// request for the terminal's attributes, with the lone-Esc timeout falling
// anywhere. The decoder never faults, holds back no more than a sequence's
// worth, and its mouse reports land on the picture whatever they say.
//
// The input: its first byte chooses the terminal's size for the picture's
// place on it; then every byte is fed, except that FFh is the timeout.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/host/half_block_view.h"
#include "platform/host/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  pc::HalfBlockView view(pc::HalfBlockView::Colour::kTrueColour);
  pc::ScreenPicture picture;
  picture.width = 320, picture.height = 200;
  picture.pixels.assign(size_t(picture.width) * picture.height, 0);
  std::string out;
  view.Draw(picture, 1 + data[0] % 200, 1 + data[0] / 4, out);
  pc::TerminalKeyDecoder decoder;
  std::vector<pc::HostEvent> events;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFF) {
      decoder.Timeout(events);
    } else {
      decoder.Feed(data[i], events);
    }
    for (const pc::HostEvent& e : events) {
      if (e.kind != pc::HostEvent::Kind::kMouse) continue;
      if (e.mouse.column < 0 || e.mouse.row < 0 || e.mouse.buttons > 7) abort();
      const auto [fx, fy] = view.ScreenPointAt(e.mouse.column, e.mouse.row);
      if (!(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1)) abort();
    }
    events.clear();
  }
  decoder.Timeout(events);
  if (decoder.pending()) abort();
  return 0;
}
