#include "interpreter/core/text_listing.h"

#include <array>
#include <cstdio>
#include <optional>

#include "interpreter/core/errors.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokeniser.h"

namespace lum {
namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kDelete = 0x7F;
// The LineBuffer begins a page (0x0300): its tokenised text may use the
// whole of the room that line entry gives.
constexpr uint8_t kLineBufferPageOffset = 0x00;

bool IsBlankLine(std::span<const uint8_t> line) {
  for (uint8_t c : line)
    if (c != ' ') return false;
  return true;
}

bool IsInterpreterLine(std::span<const uint8_t> line) {
  return line.size() >= 2 && line[0] == '#' && line[1] == '!';
}

// The line editor keeps no control character (and Delete rubs out), so a
// line holding one could never have been typed.
std::optional<uint8_t> ControlCharacterIn(std::span<const uint8_t> line) {
  for (uint8_t c : line)
    if (c < 0x20 || c == kDelete) return c;
  return std::nullopt;
}

struct NumberedText {
  bool has_digits = false;
  uint32_t number = 0;
  std::span<const uint8_t> text;
};

// As the immediate loop reads a typed line: blanks, the decimal number,
// blanks; "Too big" from 65536 on.
NumberedText SplitNumber(std::span<const uint8_t> line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  NumberedText out;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    out.has_digits = true;
    out.number = out.number * 10 + (line[i] - '0');
    if (out.number > 0xFFFF) RaiseErrorNumber(err::kTooBig);
  }
  while (i < line.size() && line[i] == ' ') ++i;
  out.text = line.subspan(i);
  return out;
}

std::string ControlCharacterProblem(uint8_t c) {
  char text[64];
  std::snprintf(text, sizeof text, "control character %02Xh in the line", c);
  return text;
}

}  // namespace

std::variant<TypedLine, std::string> ReadTypedLine(std::span<const uint8_t> line) {
  if (const std::optional<uint8_t> c = ControlCharacterIn(line)) return ControlCharacterProblem(*c);
  try {
    const NumberedText typed = SplitNumber(line);
    if (!typed.has_digits) return std::string("no line number");
    if (typed.number == 0) return std::string("line number 0 cannot be stored");
    TypedLine out;
    out.number = uint16_t(typed.number);
    out.length = TokeniseText(typed.text, kLineBufferPageOffset, true, out.bytes);
    return out;
  } catch (const BasicError& error) {
    return MessageText(error.message);
  }
}

namespace {

// The problem that keeps `line` out of the program, or nothing once it is
// in. `hint` is where the walk for the line may begin, and afterwards where
// the next one's may.
std::optional<std::string> EnterLine(const Workspace& ws, std::span<const uint8_t> line, uint16_t stack_position,
                                     std::optional<EntryHint>& hint) {
  std::variant<TypedLine, std::string> typed = ReadTypedLine(line);
  if (std::string* problem = std::get_if<std::string>(&typed)) return std::move(*problem);
  const TypedLine& entered = std::get<TypedLine>(typed);
  try {
    hint = PutLine(ws, entered.number, entered.text(), stack_position, hint);
  } catch (const BasicError& error) {
    hint.reset();  // a line may have gone from before it
    return MessageText(error.message);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::span<const uint8_t>> SplitLines(std::span<const uint8_t> text) {
  std::vector<std::span<const uint8_t>> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = text[i];
    if (c != kLineFeed && c != kCarriageReturn) continue;
    lines.push_back(text.subspan(start, i - start));
    if (c == kCarriageReturn && i + 1 < text.size() && text[i + 1] == kLineFeed) ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.subspan(start));
  return lines;
}

std::vector<ListingProblem> EnterListing(const Workspace& ws, std::span<const uint8_t> listing,
                                         uint16_t stack_position) {
  std::vector<ListingProblem> problems;
  const std::vector<std::span<const uint8_t>> lines = SplitLines(listing);
  std::optional<EntryHint> hint;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::span<const uint8_t> line = lines[i];
    if (IsBlankLine(line) || (i == 0 && IsInterpreterLine(line))) continue;
    if (std::optional<std::string> problem = EnterLine(ws, line, stack_position, hint))
      problems.push_back({i + 1, std::move(*problem)});
  }
  SealMarker(ws);
  return problems;
}

}  // namespace lum
