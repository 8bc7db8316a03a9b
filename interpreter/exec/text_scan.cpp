#include "interpreter/exec/text_scan.h"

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

uint16_t FindElseOrLineEnd(const Workspace& ws, uint16_t p) {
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
