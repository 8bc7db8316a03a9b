#include "interpreter/command_line/conversions.h"

#include <algorithm>
#include <optional>

#include "interpreter/command_line/program_file.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/listing.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/workspace.h"
#include "interpreter/host/program_image.h"

namespace lum {
namespace {

// What a load may read at the cold start: PAGE to 257 bytes below HIMEM.
constexpr uint32_t kLoadRoom = ws::kDefaultHimem - ws::kDefaultPage - 257;
constexpr uint16_t kLineHead = 3;  // length byte and number

class DetachedProgram {
 public:
  DetachedProgram() : memory_(0x10000, 0), ws_(memory_.data()) {
    ws_.SetWord(ws::kPage, ws::kDefaultPage);
    ws_.SetWord(ws::kHimem, ws::kDefaultHimem);
    New(ws_);
  }
  const Workspace& ws() const { return ws_; }

 private:
  std::vector<uint8_t> memory_;
  Workspace ws_;
};

std::vector<ListingProblem> LoadImage(const Workspace& ws, std::span<const uint8_t> image) {
  const uint16_t page = ws.page();
  const uint32_t count = std::min<uint32_t>(uint32_t(image.size()), kLoadRoom);
  std::copy_n(image.begin(), count, ws.At(page));
  const std::optional<uint16_t> top = MeasureLoadedProgram(ws, page, count);
  if (!top) return {{0, MessageText(MessageOffset(Msg::BadProgram))}};
  ws.SetWord(ws::kTop, *top);
  SealMarker(ws);
  return {};
}

std::vector<ListingProblem> Build(const Workspace& ws, std::span<const uint8_t> file) {
  if (KindOfProgram(file) == ProgramKind::kListing) return EnterListing(ws, file, ws.himem());
  return LoadImage(ws, file);
}

// Where the line `listed` tokenises differently from `number` and `text`:
// an offset into text (0 when its number differs or it cannot be read).
std::optional<size_t> FirstDifference(const std::string& listed, uint16_t number, std::span<const uint8_t> text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(listed.data());
  const std::variant<TypedLine, std::string> back = ReadTypedLine(std::span<const uint8_t>(bytes, listed.size()));
  const TypedLine* typed = std::get_if<TypedLine>(&back);
  if (!typed || typed->number != number) return 0;
  const std::span<const uint8_t> again = typed->text();
  const auto [at, _] = std::mismatch(text.begin(), text.end(), again.begin(), again.end());
  if (at == text.end() && again.size() == text.size()) return std::nullopt;
  return size_t(at - text.begin());
}

struct Attempt {
  std::string listed;
  ListingDepth depth;
  std::vector<NamedBytes> named;
  std::optional<size_t> difference;  // nothing: it reads back
};

Attempt TryListing(uint16_t number, std::span<const uint8_t> text, uint8_t listo, const ListingDepth& depth,
                   const std::vector<uint16_t>& raw) {
  Attempt a;
  a.depth = depth;
  a.listed = ListedLine(number, text, listo, a.depth, {raw, &a.named});
  a.difference = FirstDifference(a.listed, number, text);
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
  const size_t difference = *a.difference;
  const auto after = std::upper_bound(a.named.begin(), a.named.end(), difference,
                                      [](size_t d, const NamedBytes& n) { return d < n.offset; });
  std::vector<uint16_t> suspects;
  if (after != a.named.begin()) suspects.push_back((after - 1)->offset);
  if (after != a.named.end()) suspects.push_back(after->offset);
  if (after - a.named.begin() >= 2) suspects.push_back((after - 2)->offset);
  return suspects;
}

// Prints one more name as its byte each time, the suspect that moves the
// first difference furthest, until the line reads back. Printed all as
// bytes, a line is the tokeniser's own output, which reads back unless it
// never came from the tokeniser: nothing then.
std::optional<std::string> FaithfulLine(uint16_t number, std::span<const uint8_t> text, uint8_t listo,
                                        ListingDepth& depth) {
  std::vector<uint16_t> raw;
  Attempt best = TryListing(number, text, listo, depth, raw);
  while (best.difference) {
    std::optional<Attempt> chosen;
    std::vector<uint16_t> chosen_raw;
    for (uint16_t suspect : Suspects(best)) {
      std::vector<uint16_t> trial = raw;
      trial.insert(std::upper_bound(trial.begin(), trial.end(), suspect), suspect);
      Attempt a = TryListing(number, text, listo, depth, trial);
      const bool further = !chosen || !a.difference || (chosen->difference && *a.difference > *chosen->difference);
      if (further) {
        chosen = std::move(a);
        chosen_raw = std::move(trial);
      }
    }
    if (!chosen) return std::nullopt;
    best = std::move(*chosen);
    raw = std::move(chosen_raw);
  }
  depth = best.depth;
  return best.listed;
}

}  // namespace

Conversion ListProgram(std::span<const uint8_t> file, uint8_t listo) {
  Conversion out;
  DetachedProgram program;
  const Workspace& ws = program.ws();
  out.problems = Build(ws, file);
  if (!out.problems.empty()) return out;
  ListingDepth depth;
  for (uint32_t line = ws.page(); ws.Byte(uint16_t(line)) != 0; line += ws.Byte(uint16_t(line))) {
    const uint16_t number = ws.Word(uint16_t(line + 1));
    const std::span<const uint8_t> text(ws.At(uint16_t(line + kLineHead)), ws.Byte(uint16_t(line)) - kLineOverhead);
    std::optional<std::string> listed = FaithfulLine(number, text, listo, depth);
    if (!listed) {
      out.warnings.push_back({number, "does not list as text that gives its bytes back"});
      listed = ListedLine(number, text, listo, depth);
    }
    out.output += *listed;
    out.output += '\n';
  }
  return out;
}

Conversion TokeniseProgram(std::span<const uint8_t> file) {
  Conversion out;
  DetachedProgram program;
  const Workspace& ws = program.ws();
  out.problems = Build(ws, file);
  if (out.problems.empty()) out.output.assign(reinterpret_cast<const char*>(ws.At(ws.page())), ws.top() - ws.page());
  return out;
}

}  // namespace lum
