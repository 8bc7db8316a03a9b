#include "interpreter/command_line/faithful_listing.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "interpreter/core/text_listing.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"

namespace lum {
namespace {

// Whether `listed` tokenises to line `number` with exactly `text`.
bool ReadsBack(const std::string& listed, uint16_t number, std::span<const uint8_t> text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(listed.data());
  const std::variant<TypedLine, std::string> back = ReadTypedLine(std::span<const uint8_t>(bytes, listed.size()));
  const TypedLine* typed = std::get_if<TypedLine>(&back);
  return typed && typed->number == number && std::ranges::equal(typed->text(), text);
}

bool IsLineNumberSeparator(uint8_t c) { return c == ' ' || c == ','; }

bool ExpectsLineNumber(uint8_t b) {
  using namespace token;
  return b == kGoto || b == kGosub || b == kRestore || b == kTrace || b == kThen || b == kElse;
}

// Digits left as they are where the tokeniser expected a line number (after
// GOTO and its kin, or after a number of their list, and blanks or commas):
// it had read a line number 0 there, which it stores nothing of, and blanks
// or commas after it. The 0 goes back in front of the last of those, where
// it runs into no other digits.
std::vector<uint16_t> DroppedZeros(std::span<const uint8_t> text) {
  std::vector<uint16_t> zeros;
  for (size_t end = 1; end < text.size(); ++end) {
    if (text[end] < '0' || text[end] > '9' || !IsLineNumberSeparator(text[end - 1])) continue;
    size_t start = end - 1;
    while (start > 0 && IsLineNumberSeparator(text[start - 1])) --start;
    const bool after_setter = start > 0 && ExpectsLineNumber(text[start - 1]);
    const bool after_number = start >= kLineNumberGroupSize && text[start - kLineNumberGroupSize] == token::kLineNumber;
    if (after_setter || after_number) zeros.push_back(uint16_t(end - 1));
  }
  return zeros;
}

// What a listing prints otherwise than LIST does: bytes as themselves
// (offsets into the text, ascending), and the places that get a 0 back.
struct Choices {
  std::vector<uint16_t> raw, zeros;
};

std::string Listed(uint16_t number, std::span<const uint8_t> text, uint8_t listo, ListingDepth depth,
                   const Choices& choices) {
  return ListedLine(number, text, listo, depth, {choices.raw, choices.zeros});
}

// A place where the line printed as bytes may not read back: an 8Dh group
// (a line number, or a character the tokeniser copied, in a REM say), or the
// blank or comma before digits, where a line number 0 may have been dropped.
struct Place {
  uint16_t offset;
  bool line_number;  // an 8Dh group; else a place for a dropped zero
};

struct BytesLine {
  uint16_t number;
  std::span<const uint8_t> text;
  uint8_t listo;
  const ListingDepth& depth;
  std::vector<Place> places;
};

// The places are settled from left to right, each choice judged by the
// text up to the next place (a blank, a comma or an 8Dh byte, which no
// keyword runs across). A choice that reads back there may still leave the
// next place none that does (a line number's list goes on across the
// blanks after it, into the digits there), and the other one is tried then.
// Each place is tried at most this often, on average.
constexpr int kTrialsPerPlace = 32;

bool Settle(const BytesLine& line, size_t p, Choices& choices, int& trials) {
  if (p == line.places.size()) return true;
  const Place& place = line.places[p];
  const size_t upto = p + 1 < line.places.size() ? line.places[p + 1].offset : line.text.size();
  const std::span<const uint8_t> part = line.text.first(std::max<size_t>(upto, place.offset + 1));
  for (bool changed : {false, true}) {
    if (--trials < 0) return false;
    Choices trial = choices;
    if (changed) {
      std::vector<uint16_t>& to = place.line_number ? trial.raw : trial.zeros;
      to.insert(std::upper_bound(to.begin(), to.end(), place.offset), place.offset);
    }
    if (ReadsBack(Listed(line.number, part, line.listo, line.depth, trial), line.number, part) &&
        Settle(line, p + 1, trial, trials)) {
      choices = std::move(trial);
      return true;
    }
  }
  return false;
}

// The line printed all as bytes, with its line numbers as numbers. A byte
// printed as itself reads back as itself: the tokeniser copies a byte of
// 80h or above and acts on it as on the token it is, and it runs into no
// name or number beside it. So this is what the tokeniser was given but for
// the line numbers 0 it dropped, and which 8Dh bytes are line numbers: the
// places, settled by the search. Nothing when no choice reads back (a line
// the tokeniser could not have made).
std::optional<Choices> AllAsBytes(uint16_t number, std::span<const uint8_t> text, uint8_t listo,
                                  const ListingDepth& depth) {
  const std::vector<uint16_t> zeros = DroppedZeros(text);
  BytesLine line{number, text, listo, depth, {}};
  Choices all;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == token::kLineNumber && i + kLineNumberGroupSize <= text.size()) {
      line.places.push_back({uint16_t(i), true});
    } else {
      all.raw.push_back(uint16_t(i));
    }
    if (std::binary_search(zeros.begin(), zeros.end(), uint16_t(i))) line.places.push_back({uint16_t(i), false});
  }
  int trials = kTrialsPerPlace * int(line.places.size() + 1);
  if (!Settle(line, 0, all, trials) || !ReadsBack(Listed(number, text, listo, depth, all), number, text))
    return std::nullopt;
  return all;
}

// From a listing that reads back, each byte printed as itself is shown by
// its name instead, from left to right, wherever the line still reads back.
void ShowNamesWherePossible(uint16_t number, std::span<const uint8_t> text, uint8_t listo,
                            const ListingDepth& depth, Choices& choices) {
  for (size_t k = 0; k < choices.raw.size();) {
    if (text[choices.raw[k]] < 0x80) {
      ++k;
      continue;
    }
    Choices trial = choices;
    trial.raw.erase(trial.raw.begin() + std::ptrdiff_t(k));
    if (ReadsBack(Listed(number, text, listo, depth, trial), number, text)) {
      choices = std::move(trial);
    } else {
      ++k;
    }
  }
}

}  // namespace

std::optional<std::string> FaithfulLine(uint16_t number, std::span<const uint8_t> text, uint8_t listo,
                                        ListingDepth& depth) {
  // The depths move on as LIST moves them, however the line is printed.
  const ListingDepth before = depth;
  std::string listed = ListedLine(number, text, listo, depth);
  if (ReadsBack(listed, number, text)) return listed;
  std::optional<Choices> choices = AllAsBytes(number, text, listo, before);
  if (!choices) return std::nullopt;
  ShowNamesWherePossible(number, text, listo, before, *choices);
  return Listed(number, text, listo, before, *choices);
}

}  // namespace lum
