// The code segment is laid out once: the two entry tables at their fixed
// offsets, then the tables and texts one after the other. Every message
// offset that errors and REPORT use is read off this one layout.
#include "interpreter/core/code_image.h"

#include <algorithm>
#include <stdexcept>
#include <array>
#include <stdexcept>
#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/core/keyword_tables.h"
#include "interpreter/core/message_texts.h"
#include "interpreter/core/messages.h"
#include "interpreter/exec/machine_code.h"
#include "platform/machine/machine.h"

namespace lum {

namespace {

// Every service entry jumps to a stub that calls its native entry as an
// interrupt handler (flags pushed, far call) and returns to the caller:
//   PUSHF; CALL FAR ssss:oooo; RET
// The two entries that return at once hold a near return.
constexpr uint8_t kJumpNear = 0xE9, kPushFlags = 0x9C, kCallFar = 0x9A, kReturnNear = 0xC3, kNop = 0x90;
constexpr std::array<uint8_t, 7> kServiceStub{kPushFlags, kCallFar, 0, 0, 0, 0, kReturnNear};
constexpr std::array<uint8_t, code::kEntrySize> kReturnEntry{kReturnNear, kNop, kNop};
constexpr uint16_t kFirstStub = 0x0020;
constexpr uint8_t kTrapOpcode = 0xF1;  // the virtual PC's trap (pc::Machine::kNativeEntryOpcode)

constexpr std::array<uint16_t, 8> kOsVectorServices{
    code::kProcessEntry, code::kClearScreen, code::kSetCursor, code::kGetCursor,
    code::kSetClock,     code::kReadClock,   code::kPollKey,   code::kExitToDos};
constexpr uint16_t kInterpreterEntries = 14;
constexpr uint16_t kTablesStart = 0x0130;
constexpr size_t kHelpTableEntries = 128;

struct Layout {
  std::vector<uint8_t> image;
  uint16_t keyword_table = 0;
  uint16_t extension_table = 0;
  uint16_t error_table = 0;
  std::array<uint16_t, kLastTableError + 1> errors{};
  std::array<uint16_t, size_t(Msg::kCount)> fixed{};
  uint16_t help_tables = 0;
  uint16_t empty_text = 0;

  Layout() : image(kTablesStart, 0) {
    image.reserve(code::kFreeCodeStart);  // all it may grow to
    image[code::kMachineCodeReturn] = kTrapOpcode;
    uint16_t stub = kFirstStub;
    for (uint16_t at : kOsVectorServices) PutServiceEntry(at, stub);
    PutEntry(code::kReturnA, kReturnEntry);
    PutEntry(code::kReturnB, kReturnEntry);
    for (uint16_t i = 0; i < kInterpreterEntries; ++i)
      PutServiceEntry(uint16_t(code::kColdStart + i * code::kEntrySize), stub);
    if (stub > code::kCodeSegmentWord) throw std::logic_error("the entry stubs overrun the segment words");

    keyword_table = Append(KeywordTableBytes());
    extension_table = Append(ExtensionKeywordTableBytes());
    error_table = Here();
    for (size_t n = 0; n < errors.size(); ++n) errors[n] = AppendMessage(ErrorTableTexts()[n]);
    for (size_t m = 0; m < fixed.size(); ++m) fixed[m] = AppendMessage(FixedMessageTexts()[m]);
    ReserveFaultText();
    AppendHelpTexts();
    // Below the free area, which lies inside the process's memory block.
    if (image.size() > code::kFreeCodeStart) throw std::logic_error("the code image overruns the free code area");
  }

  uint16_t Here() const { return uint16_t(image.size()); }

  void PutEntry(uint16_t at, const std::array<uint8_t, code::kEntrySize>& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + at);
  }

  void PutServiceEntry(uint16_t at, uint16_t& stub) {
    const auto distance = uint16_t(stub - (at + code::kEntrySize));
    PutEntry(at, {kJumpNear, uint8_t(distance), uint8_t(distance >> 8)});
    std::copy(kServiceStub.begin(), kServiceStub.end(), image.begin() + stub);
    stub = uint16_t(stub + kServiceStub.size());
  }

  // The fault message is written in place when raised: room after its text.
  void ReserveFaultText() {
    const size_t text = FixedMessageTexts()[size_t(Msg::MachineCodeFault)].size();
    image.resize(image.size() + kMachineCodeFaultTextMax - text, 0);
  }

  uint16_t Append(std::span<const uint8_t> bytes) {
    const uint16_t at = Here();
    image.insert(image.end(), bytes.begin(), bytes.end());
    return at;
  }

  uint16_t AppendMessage(std::string_view source) {
    const uint16_t at = Here();
    EncodeMessage(source, image);
    image.push_back(0x00);
    return at;
  }

  // Two tables of 128 words (main tokens, then extension tokens 0x80-0xFF),
  // then the texts; all the empty ones share one zero byte.
  void AppendHelpTexts() {
    help_tables = Here();
    image.resize(image.size() + 2 * kHelpTableEntries * 2, 0);
    empty_text = AppendMessage("");
    for (size_t i = 0; i < 2 * kHelpTableEntries; ++i) PutWord(uint16_t(help_tables + 2 * i), empty_text);
    for (const HelpTextSource& h : HelpTextSources())
      PutWord(HelpSlot(h.token, h.extension), AppendMessage(h.text));
  }

  uint16_t HelpSlot(uint8_t token, bool extension) const {
    return uint16_t(help_tables + 2 * ((extension ? kHelpTableEntries : 0) + (token - 0x80)));
  }

  void PutWord(uint16_t at, uint16_t value) {
    image[at] = uint8_t(value);
    image[at + 1] = uint8_t(value >> 8);
  }
};

const Layout& TheLayout() {
  static const Layout layout;
  return layout;
}

}  // namespace

std::span<const uint8_t> CodeImage() { return TheLayout().image; }
uint16_t KeywordTableOffset() { return TheLayout().keyword_table; }
uint16_t ExtensionKeywordTableOffset() { return TheLayout().extension_table; }
uint16_t ErrorTableOffset() { return TheLayout().error_table; }

uint16_t HelpTextOffset(uint8_t token, bool extension) {
  const Layout& l = TheLayout();
  if (token < 0x80) return l.empty_text;
  const uint16_t slot = l.HelpSlot(token, extension);
  return uint16_t(l.image[slot] | (l.image[slot + 1] << 8));
}

std::string MessageText(uint16_t offset) {
  std::string text;
  ExpandMessage(CodeImage(), offset, [&](uint8_t c) { text.push_back(char(c)); });
  return text;
}

uint16_t MessageOffset(Msg m) { return TheLayout().fixed[size_t(m)]; }

uint16_t ErrorMessageOffset(uint8_t n) {
  const Layout& l = TheLayout();
  return n < l.errors.size() ? l.errors[n] : l.fixed[size_t(Msg::UnknownError)];
}

void InstallCodeImage(Interpreter& in) {
  const std::span<const uint8_t> image = CodeImage();
  pc::Memory& memory = in.machine.memory();
  // One copy, told once: the image lies inside the code segment.
  std::copy(image.begin(), image.end(), memory.At(in.code_segment));
  memory.NoteWritten(pc::Linear(in.code_segment, 0), uint32_t(image.size()));
  memory.Write16(in.code_segment, code::kCodeSegmentWord, in.code_segment);
  memory.Write16(in.code_segment, code::kWorkspaceSegmentWord, in.ws.segment());
  AttachMachineCode(in);
}

}  // namespace lum
