#pragma once
// The 64 KB Workspace: the data segment whose layout BASIC programs see and
// change through PAGE, TOP, ?, ! and $. Every field lives at its fixed offset
// in the virtual PC's memory; nothing is mirrored in C++ variables, so a
// program that pokes a field changes exactly what the interpreter reads.
#include <cstdint>
#include <bit>
#include <cstring>

namespace lum {

static_assert(std::endian::native == std::endian::little, "the Workspace keeps words as the host does");

namespace ws {
constexpr uint16_t kCommandTailLength = 0x0080;
constexpr uint16_t kCommandTail = 0x0081;
constexpr uint16_t kTransferArea = 0x0080;
constexpr uint16_t kScratch = 0x0100;            // evaluator scratch, USR result
constexpr uint16_t kByteTransfer = 0x0108;       // single-byte file transfers
constexpr uint16_t kChannelSegment = 0x010A;
constexpr uint16_t kStrFormat = 0x010C;          // STR$ format when byte 3 of @% is 0
constexpr uint16_t kCopyMode = 0x0110;
constexpr uint16_t kSavedCursor = 0x0112;
constexpr uint16_t kCopyCursor = 0x0114;
constexpr uint16_t kScreenColumns = 0x0116;
constexpr uint16_t kVideoPage = 0x0118;
constexpr uint16_t kMouseX = 0x011A;
constexpr uint16_t kMouseY = 0x011C;
constexpr uint16_t kMouseButtons = 0x0122;
constexpr uint16_t kMouseAbsent = 0x0124;        // 0 = driver present, FFFF = none
constexpr uint16_t kSpoolChannel = 0x0126;
constexpr uint16_t kExecChannel = 0x0128;
constexpr uint16_t kPrinterOnly = 0x012A;
constexpr uint16_t kPrinterEcho = 0x012C;
constexpr uint16_t kPromptText = 0x012E;         // zero-terminated, 20 characters at most
constexpr uint16_t kPromptMax = 20;
constexpr uint16_t kStarOpt = 0x01CE;
constexpr uint16_t kStartupMarker = 0x01FF;
constexpr uint16_t kStringAccumulator = 0x0200;  // also the command-line buffer
constexpr uint16_t kInputBuffer = 0x0200;
constexpr uint16_t kSoundBlock = 0x02E0;         // SOUND/ENVELOPE parameters, POINT( coordinates
constexpr uint16_t kLineBuffer = 0x0300;         // tokenised immediate line, INPUT replies, CALL block
constexpr uint16_t kResidentIntegers = 0x0400;   // @% then A%..Z%
constexpr uint16_t kAtPercent = 0x0400;
constexpr uint16_t kChainHeads = 0x046C;
constexpr uint16_t kChainHeadsEnd = 0x04DC;
constexpr uint16_t kFnHead = 0x04D8;
constexpr uint16_t kProcHead = 0x04DA;
constexpr uint16_t kPage = 0x04DC;
constexpr uint16_t kTop = 0x04DE;
constexpr uint16_t kLomem = 0x04E0;
constexpr uint16_t kVartop = 0x04E2;
constexpr uint16_t kHimem = 0x04E4;
constexpr uint16_t kCurrentLine = 0x04E6;
constexpr uint16_t kTraceLimit = 0x04E8;
constexpr uint16_t kAutoLine = 0x04EA;
constexpr uint16_t kOnErrorPosition = 0x04EC;
constexpr uint16_t kLastMessage = 0x04EE;
constexpr uint16_t kDataPointer = 0x04F0;
constexpr uint16_t kErl = 0x04F2;
constexpr uint16_t kStatementPosition = 0x04F4;
constexpr uint16_t kRandomState = 0x04F6;        // five bytes
constexpr uint16_t kCount = 0x04FB;
constexpr uint16_t kWidth = 0x04FC;
constexpr uint16_t kErr = 0x04FD;
constexpr uint16_t kOptions = 0x04FE;
constexpr uint16_t kAutoStep = 0x04FF;
constexpr uint16_t kDefaultPage = 0x0500;
constexpr uint16_t kDefaultHimem = 0xFF00;
// Options byte: bit 5 set makes an unknown variable an error.
constexpr uint8_t kOptionStrictVariables = 0x20;
}  // namespace ws

// Little-endian accessors over the Workspace bytes. Offsets are 16-bit and a
// word at 0xFFFF wraps to 0x0000, as it does inside an 8086 segment.
class Workspace {
 public:
  Workspace() = default;
  explicit Workspace(uint8_t* base, uint16_t segment = 0) : base_(base), segment_(segment) {}

  uint8_t* base() const { return base_; }
  uint16_t segment() const { return segment_; }
  uint8_t* At(uint16_t address) const { return base_ + address; }

  uint8_t Byte(uint16_t a) const { return base_[a]; }
  void SetByte(uint16_t a, uint8_t v) const { base_[a] = v; }
  // Low byte first, as the host keeps it (little-endian, checked below):
  // one load but at the segment's end.
  uint16_t Word(uint16_t a) const {
    if (a != 0xFFFF) [[likely]] {
      uint16_t v;
      std::memcpy(&v, base_ + a, 2);
      return v;
    }
    return uint16_t(base_[a] | (base_[0] << 8));
  }
  void SetWord(uint16_t a, uint16_t v) const {
    base_[a] = uint8_t(v);
    base_[uint16_t(a + 1)] = uint8_t(v >> 8);
  }
  uint32_t Dword(uint16_t a) const {
    if (a <= 0xFFFC) [[likely]] {
      uint32_t v;
      std::memcpy(&v, base_ + a, 4);
      return v;
    }
    return Word(a) | (uint32_t(Word(uint16_t(a + 2))) << 16);
  }
  void SetDword(uint16_t a, uint32_t v) const {
    SetWord(a, uint16_t(v));
    SetWord(uint16_t(a + 2), uint16_t(v >> 16));
  }

  uint16_t page() const { return Word(ws::kPage); }
  uint16_t top() const { return Word(ws::kTop); }
  uint16_t lomem() const { return Word(ws::kLomem); }
  uint16_t vartop() const { return Word(ws::kVartop); }
  uint16_t himem() const { return Word(ws::kHimem); }

 private:
  uint8_t* base_ = nullptr;
  uint16_t segment_ = 0;
};

}  // namespace lum
