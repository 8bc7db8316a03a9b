#pragma once
// LIST and LLIST: program lines printed back as typed, through the counted
// output (so WIDTH applies), with the LISTO indentation of FOR and of
// REPEAT/WHILE bodies.
#include <cstdint>
#include <span>
#include <string>

#include "interpreter/core/command_arguments.h"
#include "interpreter/core/interpreter.h"

namespace lum {

// LISTO bits (the low nibble of the options byte).
namespace listo {
constexpr uint8_t kBlankAfterNumber = 0x01;
constexpr uint8_t kIndentFor = 0x02;
constexpr uint8_t kIndentRepeat = 0x04;
}  // namespace listo

// The two depth counters of one LIST command; neither goes below 0.
struct ListingDepth {
  uint8_t for_depth = 0;
  uint8_t repeat_depth = 0;
};

// For a listing that must tokenise back to the same bytes (the host-side
// conversions): bytes of a line to print as the bytes they are, not as the
// keyword or line number they would stand for. LIST itself prints every
// token by its name.
struct ListingChoices {
  std::span<const uint16_t> raw;  // offsets into the line's text, ascending
  // Offsets before which a "0" is printed: a line number 0 that the
  // tokeniser read and stored nothing of (so that the digits after it were
  // left as they are).
  std::span<const uint16_t> zeros;
  bool IsRaw(size_t offset) const;
  bool HasZeroBefore(size_t offset) const;
};

// The text of line `number` as ListLine prints it, without the final CR LF:
// `text` holds the line's own bytes after its number (a line cut short reads
// as ending there); `listo` the LISTO bits.
std::string ListedLine(uint16_t number, std::span<const uint8_t> text, uint8_t listo, ListingDepth& depth,
                       ListingChoices choices = {});

// Prints the line whose length byte is at `line` and updates the depths.
// Reads only the line's own bytes, whatever they hold.
void ListLine(Interpreter& in, uint16_t line, ListingDepth& depth);

// Lists the lines numbered first to last (last 0 = to the end), naming each
// in StatementPosition so that an Escape reports it, and polling Escape
// after each.
void ListLines(Interpreter& in, LineRange range);

}  // namespace lum
