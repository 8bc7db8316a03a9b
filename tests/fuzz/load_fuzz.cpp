// Any program file, read to any PAGE in any amount: the check of the loaded
// image ends, judges only the bytes that arrived, and whatever it accepts the
// program store's own walk accepts with the same TOP.
//
// Byte 0: PAGE's high byte (5 at least); bytes 1-2: how many bytes the read
// may take (low byte first). The rest is the file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "interpreter/core/program_store.h"
#include "interpreter/services/program_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static std::vector<uint8_t> memory(0x10000);
  const uint16_t page = uint16_t(std::max<int>(data[0], 0x05) << 8);
  const uint32_t room = uint32_t(data[1] | (data[2] << 8));
  const uint32_t count = std::min<uint32_t>({uint32_t(size - 3), room, 0x10000u - page});

  std::optional<uint16_t> first;
  for (uint8_t poison : {uint8_t(0x00), uint8_t(0x0D)}) {
    std::fill(memory.begin(), memory.end(), poison);
    std::memcpy(memory.data() + page, data + 3, count);
    lum::Workspace ws(memory.data());
    ws.SetWord(lum::ws::kPage, page);
    const std::optional<uint16_t> top = lum::MeasureLoadedProgram(ws, page, count);
    // What lies beyond the bytes read must not change the verdict.
    if (poison == 0x00) first = top;
    else if (top != first) abort();
    if (top) {
      if (*top > page + count + 2 || *top < page + 3) abort();
      if (lum::MeasureProgram(ws) != top) abort();
      ws.SetWord(lum::ws::kTop, *top);
      lum::SealMarker(ws);
      lum::FindLine(ws, 0xFFFF);
    }
  }
  return 0;
}
