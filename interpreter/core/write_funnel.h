#pragma once
// ============================================================================
// THE WRITE FUNNEL: every write that can reach the program text or the
// variable layout is told here, and three generations count them.
//
//   text       advances when a byte of [PAGE, TOP) may have changed, or PAGE
//              or TOP themselves: line entry, LOAD, CHAIN, *LOAD, RENUMBER,
//              NEW, OLD, PAGE=, and any write told through Wrote(); also when
//              the options byte changes whether an unknown name is an error
//              (compiled text reads it), and when Steady() changes.
//   immediate  the same for the LineBuffer (&0300-&03FF), which holds the
//              line typed at the prompt while it runs.
//   layout     advances when a name may be found elsewhere than before:
//              CLEAR and every other clearing of the variables, LOMEM=, a new
//              record, DIM, and a write into a ChainHead, into a record's
//              link or name, or into the memory pointers (&04DC-&04E5).
//
// Who must tell the funnel:
//   - the interpreter, of every write to a place a program chose (?, ! and $,
//     array elements, a string's text, a LOCAL or FOR place, POKE): Wrote();
//     of its own program-wide changes: ProgramChanged(), VariablesCleared(),
//     RecordMade(), LineBufferWritten();
//   - everything else (DOS and BIOS services, machine code): nothing to do
//     here, as long as it writes through pc::Memory::Write8/16/32, which
//     report to this funnel. Machine code run by an emulator must route its
//     memory writes there (or call pc::Memory::NoteWritten after writing in
//     place). See platform/machine/memory.h.
//
// Writes the interpreter makes on its own behalf need no telling while the
// workspace is Steady(): the text lies at PAGE >= &0500, above every fixed
// field, and the variables (from LOMEM up) and the ProgramStack above the
// text, so those writes cannot reach it; the records were all made by the
// interpreter, so a store into a variable's value never reaches a link or
// a name. Whatever is kept by generation is kept only while Steady() holds.
// ============================================================================
#include <array>
#include <cstdint>

#include "interpreter/core/workspace.h"
#include "platform/machine/memory.h"

namespace lum {

class WriteFunnel final : public pc::MemoryWriteObserver {
 public:
  explicit WriteFunnel(const Workspace& ws) : ws_(ws), serial_(++serials_) {}
  WriteFunnel(const WriteFunnel&) = delete;
  WriteFunnel& operator=(const WriteFunnel&) = delete;

  uint32_t text() const { return text_; }
  uint32_t immediate() const { return immediate_; }
  uint32_t layout() const { return layout_; }
  // Where the text and immediate generations are counted, for code that
  // compares them often.
  const uint32_t* text_counter() const { return &text_; }
  const uint32_t* immediate_counter() const { return &immediate_; }
  // Tells one funnel from another (and from one made later in its place).
  uint32_t serial() const { return serial_; }

  // The generation that vouches for tokenised text at `position`: the text
  // one inside [PAGE, TOP), the immediate one inside the LineBuffer; 0 (no
  // generation vouches) elsewhere and while the workspace is not Steady().
  // In line: every unit looked up by position asks it.
  uint32_t TextGenerationAt(uint16_t position, uint16_t length = 1) const {
    if (!Steady()) return 0;
    const uint32_t from = position, to = from + length;
    if (from >= page_ && to <= top_) return text_;
    if (from >= ws::kLineBuffer && to <= ws::kLineBuffer + 0x100u) return immediate_;
    return 0;
  }

  // The interpreter wrote `length` bytes from `address` at a program's
  // choice (the address wraps inside the Workspace). The usual writes, a
  // few bytes above the text among no link or name, or into a resident
  // integer, are settled here.
  void Wrote(uint16_t address, uint32_t length) {
    const uint32_t from = address, to = from + length;
    if (length <= 8 && to <= 0x10000) {
      if (from >= top_ && from >= kFixedEnd && !LayoutBytesNear(from, length)) return;
      if (from >= ws::kResidentIntegers && to <= ws::kChainHeads) return;
    }
    WroteAnywhere(address, length);
  }
  // The program as a whole, PAGE or TOP changed.
  void ProgramChanged();
  // ClearVariables or LOMEM=: no record is left.
  void VariablesCleared();
  // A record was made at `record`: its link and name end at `value`.
  void RecordMade(uint16_t record, uint16_t value);
  // DIM made an array or reserved a block.
  void Dimensioned();
  // A new line was tokenised into the LineBuffer, or INPUT or CALL wrote it.
  void LineBufferWritten();
  // The options byte was written.
  void OptionsWritten();

  // True while the interpreter's own writes cannot reach the text or the
  // layout (see above). Looked at afresh after every change it depends on;
  // when it changes, the text and immediate generations move too, so that
  // whatever was kept while it held is kept no longer.
  bool Steady() const { return steady_; }

  // pc::MemoryWriteObserver: DOS, the BIOS and machine code write here.
  // `segment` is the Workspace's; writes outside its 64 KB are no concern.
  void MemoryWritten(uint32_t linear, uint32_t length) override;

 private:
  // The text starts at or above the fixed fields, below this.
  static constexpr uint32_t kFixedEnd = 0x0500;

  void WroteAnywhere(uint16_t address, uint32_t length);
  // Any layout byte among the `length` (at most 8) from `from`.
  bool LayoutBytesNear(uint32_t from, uint32_t length) const {
    const uint32_t bit = from & 63;
    const uint64_t mask = (uint64_t(1) << length) - 1;
    if ((layout_bytes_[from >> 6] >> bit) & mask) return true;
    return bit + length > 64 && ((layout_bytes_[(from >> 6) + 1] << (64 - bit)) & mask) != 0;
  }
  void LayoutPoked();
  void Reconsider();
  bool LayoutBytesIn(uint32_t from, uint32_t to) const;
  void MarkLayoutBytes(uint32_t from, uint32_t to);

  static inline uint32_t serials_ = 0;
  const Workspace& ws_;
  const uint32_t serial_;
  uint32_t text_ = 1, immediate_ = 1, layout_ = 1;
  // The text window as last told, and whether the workspace is steady.
  uint16_t page_ = 0, top_ = 0;
  bool steady_ = false;
  uint8_t strict_names_ = 0;  // the options byte's bit for unknown names, as last seen
  // A write reached a ChainHead, a link or a name: until the variables are
  // next cleared, a record may lie anywhere.
  bool layout_poked_ = false;
  // One bit per Workspace byte that is a record's link or name; whether any is set.
  std::array<uint64_t, 0x10000 / 64> layout_bytes_{};
  bool layout_marked_ = false;
};

}  // namespace lum
