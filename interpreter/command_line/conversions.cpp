/*
 * Turns program bytes into a listing or an image by way of a program built in private memory. Both
 * conversions start with Build, which enters a listing line by line or copies an image in at PAGE,
 * and both return early with its problems and an empty output. After that ListProgram walks the
 * stored lines, while TokeniseProgram copies out the bytes from PAGE to TOP.
 */
#include "interpreter/command_line/conversions.h"

#include <algorithm>
#include <optional>

#include "interpreter/command_line/faithful_listing.h"
#include "interpreter/command_line/program_file.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/listing.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/workspace.h"
#include "interpreter/services/program_image.h"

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
  // Declared before ws_, which is constructed from a pointer into this buffer; members are
  // initialised in the order they are declared.
  std::vector<uint8_t> memory_;
  Workspace ws_;
};

std::vector<ListingProblem> LoadImage(const Workspace& ws, std::span<const uint8_t> image) {
  const uint16_t page = ws.page();
  // Bytes past kLoadRoom are not copied. Whether the part that was copied holds a complete program
  // is for MeasureLoadedProgram to say, and without a TOP from it the image is a bad program.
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

}  // namespace

Conversion ListProgram(std::span<const uint8_t> file, uint8_t listo) {
  Conversion out;
  DetachedProgram program;
  const Workspace& ws = program.ws();
  out.problems = Build(ws, file);
  if (!out.problems.empty()) return out;
  // One depth for the whole program, handed from line to line, so the lines have to be listed in
  // their stored order.
  ListingDepth depth;
  // Each line's first byte is its full length and so the step to the next line; a length of 0 ends
  // the program. A line of length 7 at P has its number at P+1, its text at P+3 to P+5 and its CR
  // at P+6, and the next line starts at P+7.
  for (uint32_t line = ws.page(); ws.Byte(uint16_t(line)) != 0; line += ws.Byte(uint16_t(line))) {
    const uint16_t number = ws.Word(uint16_t(line + 1));
    // The text between the number and the closing CR; an image may hold
    // lines too short for a number, whose CR is in its place.
    const uint32_t end = line + ws.Byte(uint16_t(line)) - 1;
    const uint32_t start = line + kLineHead;
    const std::span<const uint8_t> text(ws.At(uint16_t(start)), start < end ? end - start : 0);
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
  // An image given as input comes out again only up to its measured TOP, so bytes that followed
  // the program in the file are dropped.
  if (out.problems.empty()) out.output.assign(reinterpret_cast<const char*>(ws.At(ws.page())), ws.top() - ws.page());
  return out;
}

}  // namespace lum
