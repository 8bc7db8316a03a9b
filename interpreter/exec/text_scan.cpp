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

// Bytes of the word equal to b: the lowest such byte has its top bit set in
// the answer (higher ones may be flagged falsely, the lowest never is).
constexpr uint64_t BytesEqualTo(uint64_t word, uint8_t b) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kTops = 0x8080808080808080u;
  const uint64_t x = word ^ (kOnes * b);
  return (x - kOnes) & ~x & kTops;
}

// An IF that is false scans the rest of its line for ELSE on every turn of
// a loop: eight bytes are looked at a time while no quote, ELSE or line end
// is among them and the scan stays inside the segment; the byte loop does
// the rest, so the answer is the byte loop's.
uint16_t FindElseOrLineEnd(const Workspace& ws, uint16_t p) {
  const uint8_t* base = ws.base();
  while (uint32_t(p) + 8 <= 0x10000) {
    uint64_t word;
    std::memcpy(&word, base + p, 8);
    const uint64_t found = BytesEqualTo(word, token::kElse) | BytesEqualTo(word, kCarriageReturn) |
                           BytesEqualTo(word, kQuote);
    if (found == 0) {
      p = uint16_t(p + 8);
      continue;
    }
    p = uint16_t(p + std::countr_zero(found) / 8);
    break;
  }
  return ScanTo(ws, p, [](uint8_t b) { return b == token::kElse || b == kCarriageReturn; });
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
