#include "interpreter/command_line/faithful_listing.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "interpreter/core/text_listing.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"

namespace lum {
namespace {

// Where the line `listed` tokenises differently from `number` and `text`:
// the first offset into text that differs, or nothing when it reads back the
// same. A listing that cannot be read back at all differs at offset 0.
struct Readback {
  bool same = false;
  bool readable = false;
  size_t difference = 0;
};

Readback ReadBack(const std::string& listed, uint16_t number, std::span<const uint8_t> text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(listed.data());
  const std::variant<TypedLine, std::string> back = ReadTypedLine(std::span<const uint8_t>(bytes, listed.size()));
  const TypedLine* typed = std::get_if<TypedLine>(&back);
  if (!typed) return {};
  if (typed->number != number) return {false, true, 0};
  const std::span<const uint8_t> again = typed->text();
  const auto [mine, theirs] = std::mismatch(text.begin(), text.end(), again.begin(), again.end());
  if (mine == text.end() && theirs == again.end()) return {true, true, text.size()};
  return {false, true, size_t(mine - text.begin())};
}

// Better: reads back, else reads at all, else differs further on.
bool Better(const Readback& a, const Readback& b) {
  if (a.same != b.same) return a.same;
  if (a.readable != b.readable) return a.readable;
  return a.difference > b.difference;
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

struct Choices {
  std::vector<uint16_t> raw, zeros;
};

void Add(std::vector<uint16_t>& to, uint16_t offset) { to.insert(std::upper_bound(to.begin(), to.end(), offset), offset); }
bool Has(const std::vector<uint16_t>& in, uint16_t offset) { return std::binary_search(in.begin(), in.end(), offset); }

struct Attempt {
  Choices choices;
  std::string listed;
  ListingDepth depth;
  std::vector<NamedBytes> named;
  Readback readback;
};

Attempt TryListing(uint16_t number, std::span<const uint8_t> text, uint8_t listo, const ListingDepth& depth,
                   Choices choices) {
  Attempt a;
  a.choices = std::move(choices);
  a.depth = depth;
  a.listed = ListedLine(number, text, listo, a.depth, {a.choices.raw, a.choices.zeros, &a.named});
  a.readback = ReadBack(a.listed, number, text);
  return a;
}

// The names that may be to blame for a difference: the tokeniser reads from
// left to right, so the last name printed at or before it (a name read back
// otherwise, or running on into the text after it), the first one after it
// (text before a name running on into the name), and the one before those.
// A name that shows a control character (an extension token's byte below
// 80h is shown as itself) makes the line unreadable: it is to blame alone.
std::vector<uint16_t> Suspects(const Attempt& a) {
  for (const NamedBytes& n : a.named) {
    const auto control = [](char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7F; };
    if (std::any_of(a.listed.begin() + n.from, a.listed.begin() + n.to, control)) return {n.offset};
  }
  const size_t difference = a.readback.difference;
  const auto after = std::upper_bound(a.named.begin(), a.named.end(), difference,
                                      [](size_t d, const NamedBytes& n) { return d < n.offset; });
  std::vector<uint16_t> suspects;
  if (after != a.named.begin()) suspects.push_back((after - 1)->offset);
  if (after != a.named.end()) suspects.push_back(after->offset);
  if (after - a.named.begin() >= 2) suspects.push_back((after - 2)->offset);
  return suspects;
}

// Printed all as bytes, with its line numbers as numbers, a line is what
// the tokeniser was given but for the line numbers 0 it dropped. Which of
// the places that look like one really were, and which 8Dh bytes are line
// numbers rather than characters (in a REM, say), is settled from left to
// right: the tokeniser reads each place's text alone, so each choice is
// judged by the text up to the next place (a blank or comma, or an 8Dh byte,
// which no keyword or number runs across).
std::optional<Attempt> AllAsBytes(uint16_t number, std::span<const uint8_t> text, uint8_t listo,
                                  const ListingDepth& depth, const std::vector<uint16_t>& zeros) {
  struct Place {
    uint16_t offset;
    bool line_number;  // an 8Dh group; else a place for a dropped zero
  };
  std::vector<Place> places;
  Choices all;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == token::kLineNumber && i + kLineNumberGroupSize <= text.size()) {
      places.push_back({uint16_t(i), true});
    } else {
      all.raw.push_back(uint16_t(i));
    }
    if (Has(zeros, uint16_t(i))) places.push_back({uint16_t(i), false});
  }
  for (size_t p = 0; p < places.size(); ++p) {
    const size_t upto = p + 1 < places.size() ? places[p + 1].offset : text.size();
    const std::span<const uint8_t> part = text.first(std::max<size_t>(upto, places[p].offset + 1));
    bool settled = false;
    for (bool changed : {false, true}) {
      Choices trial = all;
      if (changed) Add(places[p].line_number ? trial.raw : trial.zeros, places[p].offset);
      ListingDepth scratch = depth;
      const std::string listed = ListedLine(number, part, listo, scratch, {trial.raw, trial.zeros, nullptr});
      if (ReadBack(listed, number, part).same) {
        all = std::move(trial);
        settled = true;
        break;
      }
    }
    if (!settled) return std::nullopt;
  }
  Attempt a = TryListing(number, text, listo, depth, std::move(all));
  if (!a.readback.same) return std::nullopt;
  return a;
}

}  // namespace

// Tries each way to go on (a dropped line number 0 put back, or one more
// name printed as its byte) and takes the best, until the line reads back.
// Each pass adds an offset that was not chosen before, so it ends; where it
// ends without the line reading back (a wrong zero chosen on the way), the
// line is printed all as bytes; nothing when even that does not read back.
std::optional<std::string> FaithfulLine(uint16_t number, std::span<const uint8_t> text, uint8_t listo,
                                        ListingDepth& depth) {
  const std::vector<uint16_t> zeros = DroppedZeros(text);
  Attempt best = TryListing(number, text, listo, depth, {});
  while (!best.readback.same) {
    std::optional<Attempt> chosen;
    auto consider = [&](Choices trial) {
      Attempt a = TryListing(number, text, listo, depth, std::move(trial));
      if (!chosen || Better(a.readback, chosen->readback)) chosen = std::move(a);
    };
    for (uint16_t zero : zeros) {
      if (Has(best.choices.zeros, zero)) continue;
      Choices trial = best.choices;
      Add(trial.zeros, zero);
      consider(std::move(trial));
    }
    for (uint16_t suspect : Suspects(best)) {
      Choices trial = best.choices;
      Add(trial.raw, suspect);
      consider(std::move(trial));
    }
    if (!chosen) {
      std::optional<Attempt> bytes = AllAsBytes(number, text, listo, depth, zeros);
      if (!bytes) return std::nullopt;
      best = std::move(*bytes);
      break;
    }
    best = std::move(*chosen);
  }
  depth = best.depth;
  return best.listed;
}

}  // namespace lum
