// Any Workspace contents under PAGE: the program walks end, and whatever
// they find the edits keep a well-formed program well formed.
//
// Byte 0: PAGE's high byte (5 at least); bytes 1-2: the line number to find,
// delete and insert (low byte first). The rest lies from PAGE.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/core/program_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static std::vector<uint8_t> memory(0x10000);
  std::fill(memory.begin(), memory.end(), 0);
  lum::Workspace ws(memory.data());
  // PAGE below 0x0500 would put the program over its own pointers.
  const uint16_t page = uint16_t(std::max<int>(data[0], 0x05) << 8);
  const uint16_t n = uint16_t(data[1] | (data[2] << 8));
  ws.SetWord(lum::ws::kPage, page);
  std::memcpy(memory.data() + page, data + 3, std::min<size_t>(size - 3, 0x10000 - page));
  lum::FindLine(ws, n);
  lum::LineOfPosition(ws, uint16_t(page + n));
  if (auto top = lum::MeasureProgram(ws)) {
    ws.SetWord(lum::ws::kTop, *top);
    lum::SealMarker(ws);
    const lum::LineSearch at = lum::FindLine(ws, n);
    if (at.found) lum::DeleteLine(ws, at.position);
    try {
      lum::InsertLine(ws, at.position, n ? n : 1, {data, std::min<size_t>(size, 20)}, 0xFF00);
      lum::SealMarker(ws);
    } catch (const lum::BasicError&) {
    }
    if (lum::MeasureProgram(ws) != ws.top()) abort();
  }
  if (lum::RecoverFirstLine(ws)) lum::MeasureProgram(ws);
  return 0;
}
