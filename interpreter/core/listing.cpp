/*
 * Turns stored program lines back into text, expanding token bytes and encoded line numbers.
 * ListLines walks the program by its length bytes and hands each line to ListLine. One
 * ListingDepth serves the whole walk, so a loop opened on one line still indents the lines after
 * it. A keyword that starts a line acts before the indent if it closes a loop, and after it if it
 * opens one.
 */
#include "interpreter/core/listing.h"

#include <algorithm>

#include "interpreter/core/console.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/token_printer.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"

namespace lum {
namespace {

constexpr uint16_t kLineTextOffset = 3;  // after the length byte and the number

// Stops at 0: a range that starts inside a loop can meet NEXT without its FOR, and a wrap to 255
// would indent by 510 blanks.
void Decrease(uint8_t& depth) {
  if (depth > 0) --depth;
}

// The structure a keyword opens or closes: FOR/NEXT move the FOR depth,
// REPEAT/WHILE and UNTIL/ENDWHILE the REPEAT depth. `follower` is the byte
// after `b`, which tells the extension keywords apart.
enum class Nesting { None, OpensFor, ClosesFor, OpensRepeat, ClosesRepeat };

Nesting NestingOf(uint8_t b, uint8_t follower) {
  switch (b) {
    case token::kFor: return Nesting::OpensFor;
    case token::kNext: return Nesting::ClosesFor;
    case token::kRepeat: return Nesting::OpensRepeat;
    case token::kUntil: return Nesting::ClosesRepeat;
    case token::kExtension:
      if (follower == token::ext::kWhile) return Nesting::OpensRepeat;
      if (follower == token::ext::kEndwhile) return Nesting::ClosesRepeat;
      return Nesting::None;
    default: return Nesting::None;
  }
}

void ApplyOpening(Nesting n, ListingDepth& depth) {
  if (n == Nesting::OpensFor) ++depth.for_depth;
  if (n == Nesting::OpensRepeat) ++depth.repeat_depth;
}

void ApplyClosing(Nesting n, ListingDepth& depth) {
  if (n == Nesting::ClosesFor) Decrease(depth.for_depth);
  if (n == Nesting::ClosesRepeat) Decrease(depth.repeat_depth);
}

void PrintBlanks(Interpreter& in, unsigned count) {
  for (unsigned i = 0; i < count; ++i) PrintChar(in, ' ');
}

// With all three options set, a FOR depth of 1 and a REPEAT depth of 2 give 1 + 2 + 4 = 7 blanks.
void PrintIndent(Interpreter& in, const ListingDepth& depth) {
  const uint8_t options = in.ws.Byte(ws::kOptions);
  if (options & listo::kBlankAfterNumber) PrintBlanks(in, 1);
  if (options & listo::kIndentFor) PrintBlanks(in, 2u * depth.for_depth);
  if (options & listo::kIndentRepeat) PrintBlanks(in, 2u * depth.repeat_depth);
}

}  // namespace

void ListLine(Interpreter& in, uint16_t line, ListingDepth& depth) {
  const Workspace& w = in.ws;
  // The line's own bytes end at its length, or at the Workspace's end for a
  // length byte that was altered to point past it.
  const uint32_t end = std::min<uint32_t>(line + uint32_t(w.Byte(line)), 0x10000u);
  // Reads past the end give a carriage return, so the loop below stops even in a line that lacks
  // its own.
  auto byte_at = [&](uint32_t a) -> uint8_t { return a < end ? w.Byte(uint16_t(a)) : '\r'; };

  PrintNumber5(in, w.Word(uint16_t(line + 1)));
  const uint32_t text = line + uint32_t(kLineTextOffset);
  const Nesting first = NestingOf(byte_at(text), byte_at(text + 1));
  ApplyClosing(first, depth);
  PrintIndent(in, depth);
  ApplyOpening(first, depth);

  unsigned quotes = 0;
  for (uint32_t a = text; byte_at(a) != '\r';) {
    const uint8_t b = byte_at(a);
    // A closing quote makes the count even and so takes the last branch; bytes between quotes are
    // printed raw and change no depth.
    if (b == '"') ++quotes;
    if (quotes % 2 == 1) {
      PrintChar(in, b);
      ++a;
    } else if (b == token::kLineNumber && a + kLineNumberGroupSize <= end) {
      const uint8_t group[3] = {byte_at(a + 1), byte_at(a + 2), byte_at(a + 3)};
      PrintNumber(in, DecodeLineNumber(group));
      a += kLineNumberGroupSize;
    } else if (b == token::kExtension) {
      PrintExtensionToken(in, byte_at(a + 1));
      a += 2;
    } else {
      PrintToken(in, b);
      ++a;
      // Looks ahead because the line's first keyword was already counted before the loop. In FOR
      // I=1 TO 3:NEXT, printing the colon finds NEXT, which undoes the FOR.
      const Nesting next = NestingOf(byte_at(a), byte_at(a + 1));
      ApplyOpening(next, depth);
      ApplyClosing(next, depth);
    }
  }
  NewLine(in);
}

void ListLines(Interpreter& in, LineRange range) {
  const uint16_t last = range.last == 0 ? 0xFFFF : range.last;
  ListingDepth depth;
  const Workspace& w = in.ws;
  for (uint32_t line = FindLine(w, range.first).position; line < 0x10000;) {
    const uint8_t length = w.Byte(uint16_t(line));
    const uint16_t number = w.Word(uint16_t(line + 1));
    // The end marker's zero length must stop the walk here, since adding it to the position would
    // never advance.
    if (length == 0 || number == 0 || number > last) break;
    w.SetWord(ws::kStatementPosition, uint16_t(line + kLineTextOffset));
    ListLine(in, uint16_t(line), depth);
    PollEscape(in);
    line += length;
  }
}

}  // namespace lum
