// Any typed line, in statement or expression position, at any place in its
// page: the tokeniser either writes within its page or raises an error.
//
// Byte 0: bit 0 set for statement position; with bit 7 set it is also the
// offset in the page. The rest is the typed line.
#include <cstdlib>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokeniser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool statement_start = data[0] & 1;
  const uint8_t page_offset = data[0] & 0x80 ? data[0] : 0;
  std::array<uint8_t, 256> out{};
  try {
    const size_t n = lum::TokeniseText({data + 1, size - 1}, page_offset, statement_start, out);
    if (page_offset + n >= lum::kLineSpaceLimit) abort();
  } catch (const lum::BasicError& e) {
    if (e.number != lum::err::kNoRoom && e.number != lum::err::kTooBig) abort();
  }
  return 0;
}
