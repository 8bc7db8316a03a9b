#include "interpreter/exec/text_scan.h"

#include <bit>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/execution_loop.h"

namespace lum {

namespace {

// A text that has lost its line ends (poked over with ?) must not keep a
// scan going round the Workspace for ever: one lap is the most any scan
// may take.
constexpr uint32_t kScanLimit = 0x10000;

[[noreturn]] void RaiseUnendedText() { RaiseErrorNumber(err::kSyntax); }

bool IsWhileOrEndwhile(uint8_t second) { return second == token::ext::kWhile || second == token::ext::kEndwhile; }

// Walks from p, passing quoted text whole, until stop(byte) holds.
template <class Stop>
uint16_t ScanTo(const Workspace& ws, uint16_t p, Stop stop) {
  for (uint32_t n = 0; n < kScanLimit; ++n) {
    const uint8_t b = ws.Byte(p);
    if (stop(b)) return p;
    if (b == kQuote) {
      p = SkipQuotedText(ws, p);
      continue;
    }
    ++p;
  }
  RaiseUnendedText();
}

}  // namespace

uint16_t SkipQuotedText(const Workspace& ws, uint16_t p) {
  ++p;
  for (uint32_t n = 0; n < kScanLimit; ++n, ++p) {
    const uint8_t b = ws.Byte(p);
    if (b == kCarriageReturn) return p;
    if (b == kQuote) return uint16_t(p + 1);
  }
  RaiseUnendedText();
}

namespace {

// Sixteen bytes of text, compared a lane at a time: a lane of a comparison
// is all ones where the byte matched.
typedef uint8_t Lanes __attribute__((vector_size(16)));

inline Lanes LoadLanes(const uint8_t* at) {
  Lanes v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The first lane that is set, or 16 when none is.
inline unsigned FirstLane(Lanes stops) {
  uint64_t low, high;
  std::memcpy(&low, &stops, 8);
  std::memcpy(&high, reinterpret_cast<const uint8_t*>(&stops) + 8, 8);
  if ((low | high) == 0) return sizeof(Lanes);
  return low != 0 ? unsigned(std::countr_zero(low)) / 8 : 8 + unsigned(std::countr_zero(high)) / 8;
}

}  // namespace

// An IF that is false scans the rest of its line for ELSE on every turn of
// a loop: sixteen bytes are looked at a time while no quote, ELSE or line
// end is among them and the scan stays inside the segment; the byte loop
// does the rest, so the answer is the byte loop's. The wide search does not
// wrap: at the segment's end the byte loop, which is bounded, goes on, so
// text without any line end ends in an error rather than a hang.
uint16_t FindElseOrLineEnd(const Workspace& ws, uint16_t p) {
  const uint8_t* base = ws.base();
  uint32_t at = p;
  while (at + sizeof(Lanes) <= 0x10000) {
    const Lanes v = LoadLanes(base + at);
    const unsigned lane = FirstLane(Lanes(v == token::kElse) | Lanes(v == kCarriageReturn) | Lanes(v == kQuote));
    at += lane;
    if (lane < sizeof(Lanes)) break;
  }
  return ScanTo(ws, uint16_t(at), [](uint8_t b) { return b == token::kElse || b == kCarriageReturn; });
}

// Sixteen bytes a time up to the segment's end, then byte by byte for what
// is left of one lap.
uint16_t FindRawLineEnd(const Workspace& ws, uint16_t p) {
  const uint8_t* base = ws.base();
  uint32_t at = p;
  while (at + sizeof(Lanes) <= 0x10000) {
    const unsigned lane = FirstLane(Lanes(LoadLanes(base + at) == kCarriageReturn));
    at += lane;
    if (lane < sizeof(Lanes)) return uint16_t(at);
  }
  uint16_t q = uint16_t(at);
  for (uint32_t n = at - p; base[q] != kCarriageReturn && n < kScanLimit; ++n) q = uint16_t(q + 1);
  return q;
}

uint16_t FindStatementEnd(const Workspace& ws, uint16_t p) { return ScanTo(ws, p, IsStatementEnd); }

uint16_t FindLineEnd(const Workspace& ws, uint16_t p) {
  return ScanTo(ws, p, [](uint8_t b) { return b == kCarriageReturn; });
}

CommaSkip SkipCommas(const Workspace& ws, uint16_t p, unsigned commas) {
  while (commas > 0) {
    p = ScanTo(ws, p, [](uint8_t b) { return b == ',' || IsStatementEnd(b); });
    if (ws.Byte(p) != ',') return {p, false};
    ++p;
    --commas;
  }
  return {p, true};
}

EndwhileSearch FindMatchingEndwhile(const Workspace& ws, uint16_t p) {
  int depth = 0;
  for (uint32_t n = 0; n < kScanLimit; ++n) {
    const uint8_t b = ws.Byte(p);
    if (b == kCarriageReturn) {
      // The next line's length byte; 0 is the end marker.
      if (ws.Byte(uint16_t(p + 1)) == 0) return {uint16_t(p + 1), false};
      p = uint16_t(p + 4);
    } else if (b == kQuote) {
      p = SkipQuotedText(ws, p);
    } else if (b == token::kExtension && IsWhileOrEndwhile(ws.Byte(uint16_t(p + 1)))) {
      const uint8_t second = ws.Byte(uint16_t(p + 1));
      p = uint16_t(p + 2);
      if (second == token::ext::kWhile) {
        ++depth;
      } else if (--depth < 0) {
        return {p, true};
      }
    } else {
      // Any other byte, a lone 0xFF too (REM and DATA text may hold one just
      // before its line end), moves the scan on by one.
      ++p;
    }
  }
  return {p, false};
}

}  // namespace lum
