/*
 * Turns tokenised program lines back into text and prints them. ListLines walks the stored lines
 * by their length bytes and hands them to ListLine, which bounds the line's bytes, has ListedLine
 * build the text and prints it character by character. One ListingDepth passes through the whole
 * walk, so order matters: a line's indentation depends on the keywords of those before it.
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

// Stops at 0, since a listing may begin inside a loop: a NEXT whose FOR was not listed would
// otherwise wrap the count to 255.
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

// How ListedLine shows one byte (with what follows it) outside quotes.
enum class Shown : uint8_t { kRaw, kLineNumber, kExtension, kToken };

void AppendBlanks(std::string& out, unsigned count) { out.append(count, ' '); }

// PrintNumber's digits: none at all for 0, blanks in front up to `width`.
void AppendNumber(std::string& out, uint16_t n, unsigned width) {
  // Five digits hold the largest value, 65535. They are gathered lowest first and written in
  // reverse: 42 with width 5 gives three blanks, then 42.
  char digits[5];
  unsigned count = 0;
  for (uint16_t v = n; v != 0; v = uint16_t(v / 10)) digits[count++] = char('0' + v % 10);
  if (count < width) AppendBlanks(out, width - count);
  while (count > 0) out += digits[--count];
}

void AppendIndent(std::string& out, uint8_t listo, const ListingDepth& depth) {
  if (listo & listo::kBlankAfterNumber) AppendBlanks(out, 1);
  if (listo & listo::kIndentFor) AppendBlanks(out, 2u * depth.for_depth);
  if (listo & listo::kIndentRepeat) AppendBlanks(out, 2u * depth.repeat_depth);
}

}  // namespace

bool ListingChoices::IsRaw(size_t offset) const { return std::binary_search(raw.begin(), raw.end(), offset); }
bool ListingChoices::HasZeroBefore(size_t offset) const {
  return std::binary_search(zeros.begin(), zeros.end(), offset);
}

std::string ListedLine(uint16_t number, std::span<const uint8_t> text, uint8_t listo, ListingDepth& depth,
                       ListingChoices choices) {
  // Reading past the end yields a CR, so looking at the following byte needs no bounds check and
  // the loop below stops even without a stored CR.
  auto byte_at = [&](size_t i) -> uint8_t { return i < text.size() ? text[i] : '\r'; };
  std::string out;
  AppendNumber(out, number, 5);
  const Nesting first = NestingOf(byte_at(0), byte_at(1));
  // A closing keyword at the line's start counts before the indent, an opening one after it. At
  // FOR depth 1, a line starting with NEXT gets 0 blanks for it; one starting with FOR gets 2, and
  // the line after it 4.
  ApplyClosing(first, depth);
  AppendIndent(out, listo, depth);
  ApplyOpening(first, depth);

  unsigned quotes = 0;
  for (size_t i = 0; byte_at(i) != '\r';) {
    const uint8_t b = byte_at(i);
    if (choices.HasZeroBefore(i)) out += '0';
    if (b == '"') ++quotes;
    if (quotes % 2 == 1) {
      out += char(b);
      ++i;
      continue;
    }
    // The order of the tests matters: a raw choice overrides a token's meaning, and a line number
    // group cut short by the text's end becomes kToken, because DecodeLineNumber gets a bare
    // pointer and no length.
    const Shown shown = choices.IsRaw(i)                                               ? Shown::kRaw
                        : b == token::kLineNumber && i + kLineNumberGroupSize <= text.size() ? Shown::kLineNumber
                        : b == token::kExtension                                           ? Shown::kExtension
                                                                                           : Shown::kToken;
    size_t width = 1;
    switch (shown) {
      case Shown::kRaw: out += char(b); break;
      case Shown::kLineNumber:
        AppendNumber(out, DecodeLineNumber(&text[i + 1]), 0);
        width = kLineNumberGroupSize;
        break;
      case Shown::kExtension:
        out += ExtensionTokenText(byte_at(i + 1));
        width = 2;
        break;
      case Shown::kToken: out += TokenText(b); break;
    }
    i += width;
    // No look-ahead after a line number or an extension keyword.
    if (width != 1) continue;
    // The line's first byte was counted before the loop, so a later keyword is counted once the
    // byte in front of it has been passed.
    const Nesting next = NestingOf(byte_at(i), byte_at(i + 1));
    ApplyOpening(next, depth);
    ApplyClosing(next, depth);
  }
  return out;
}

void ListLine(Interpreter& in, uint16_t line, ListingDepth& depth) {
  const Workspace& w = in.ws;
  // The line's own bytes end at its length, or at the Workspace's end for a
  // length byte that was altered to point past it.
  const uint32_t end = std::min<uint32_t>(line + uint32_t(w.Byte(line)), 0x10000u);
  // A length of 0x20 at 0xFFF0 ends at 0x10000, not 0x10010, which leaves 13 bytes from 0xFFF3; a
  // length of 3 or less leaves no text.
  const uint32_t text = line + uint32_t(kLineTextOffset);
  const std::span<const uint8_t> bytes =
      text < end ? std::span<const uint8_t>(w.At(uint16_t(text)), end - text) : std::span<const uint8_t>();
  const uint8_t listo = uint8_t(w.Byte(ws::kOptions) & 0x0F);
  for (char c : ListedLine(w.Word(uint16_t(line + 1)), bytes, listo, depth)) PrintChar(in, uint8_t(c));
  NewLine(in);
}

void ListLines(Interpreter& in, LineRange range) {
  const uint16_t last = range.last == 0 ? 0xFFFF : range.last;
  ListingDepth depth;
  const Workspace& w = in.ws;
  // The position is 32 bits wide so that passing 0xFFFF ends the walk instead of wrapping; a zero
  // length must break, or the walk would stand still.
  for (uint32_t line = FindLine(w, range.first).position; line < 0x10000;) {
    const uint8_t length = w.Byte(uint16_t(line));
    const uint16_t number = w.Word(uint16_t(line + 1));
    if (length == 0 || number == 0 || number > last) break;
    w.SetWord(ws::kStatementPosition, uint16_t(line + kLineTextOffset));
    ListLine(in, uint16_t(line), depth);
    PollEscape(in);
    line += length;
  }
}

}  // namespace lum
