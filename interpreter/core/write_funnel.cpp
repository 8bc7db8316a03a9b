/*
 * Sorts each reported write by the Workspace ranges it touches and advances the matching
 * generation counters. Wrote() in the header settles the usual small writes, and the rest reach
 * WroteAnywhere, which tests them against the cached text window, the fixed fields and the bitmap
 * of link and name bytes. Changes to the pointers or the layout end in Reconsider, which refreshes
 * that window and the steady flag from the Workspace.
 */
#include "interpreter/core/write_funnel.h"

#include <algorithm>
#include <bit>

namespace lum {

namespace {

// The fixed fields a write can reach, by address.
constexpr uint32_t kLineBuffer = ws::kLineBuffer, kLineBufferEnd = ws::kLineBuffer + 0x100;
constexpr uint32_t kChainHeads = ws::kChainHeads, kChainHeadsEnd = ws::kChainHeadsEnd;
constexpr uint32_t kMemoryPointers = ws::kPage, kMemoryPointersEnd = ws::kHimem + 2;

constexpr bool Overlaps(uint32_t from, uint32_t to, uint32_t lo, uint32_t hi) { return from < hi && to > lo; }

}  // namespace

void WriteFunnel::WroteAnywhere(uint16_t address, uint32_t length) {
  if (length == 0) return;
  uint32_t from = address, to = from + std::min<uint32_t>(length, 0x10000);
  // A range past 0xFFFF is split: address 0xFFF0 with length 0x20 handles [0, 0x10) first, then
  // [0xFFF0, 0x10000). The length cap keeps the recursion one level deep.
  if (to > 0x10000) {
    WroteAnywhere(0, to - 0x10000);
    to = 0x10000;
  }
  if (Overlaps(from, to, page_, top_)) ++text_;
  if (from < kFixedEnd) {
    if (Overlaps(from, to, kLineBuffer, kLineBufferEnd)) ++immediate_;
    if (Overlaps(from, to, kChainHeads, kChainHeadsEnd)) LayoutPoked();
    if (Overlaps(from, to, ws::kOptions, ws::kOptions + 1)) OptionsWritten();
    if (Overlaps(from, to, kMemoryPointers, kMemoryPointersEnd)) {
      // PAGE, TOP, LOMEM, VARTOP or HIMEM: where the text ends and the next
      // record goes are no longer what the interpreter made them.
      ProgramChanged();
      LayoutPoked();
    }
  }
  if (LayoutBytesIn(from, to)) LayoutPoked();
}

void WriteFunnel::ProgramChanged() {
  ++text_;
  Reconsider();
}

void WriteFunnel::VariablesCleared() {
  ++layout_;
  // Must precede Reconsider, which cannot find the workspace steady while this flag is set;
  // nothing else resets it.
  layout_poked_ = false;
  if (layout_marked_) layout_bytes_.fill(0);  // line entry clears the variables of a program that made none
  layout_marked_ = false;
  Reconsider();
}

void WriteFunnel::RecordMade(uint16_t record, uint16_t value) {
  ++layout_;
  // An end below the start has wrapped, so marking stops at 0x10000, the bitmap's limit.
  MarkLayoutBytes(record, value < record ? 0x10000u : value);
}

void WriteFunnel::Dimensioned() { ++layout_; }

void WriteFunnel::LineBufferWritten() { ++immediate_; }

void WriteFunnel::OptionsWritten() {
  const uint8_t strict = ws_.Byte(ws::kOptions) & ws::kOptionStrictVariables;
  if (strict == strict_names_) return;
  strict_names_ = strict;
  ++text_;
  ++immediate_;
}

void WriteFunnel::MemoryWritten(uint32_t linear, uint32_t length) {
  if (ws_.base() == nullptr) return;
  const uint32_t base = uint32_t(ws_.segment()) << 4;
  // Unsigned: an address below the base becomes huge, so the one test that follows rejects both
  // sides.
  const uint32_t offset = linear - base;
  if (offset >= 0x10000) return;
  // Clipped because Wrote would wrap the excess round to offset 0.
  Wrote(uint16_t(offset), std::min<uint32_t>(length, 0x10000 - offset));
}

void WriteFunnel::LayoutPoked() {
  ++layout_;
  layout_poked_ = true;
  Reconsider();
}

void WriteFunnel::Reconsider() {
  if (ws_.base() == nullptr) return;
  page_ = ws_.page();
  top_ = ws_.top();
  const uint16_t lomem = ws_.lomem(), vartop = ws_.vartop();
  const bool steady = !layout_poked_ && page_ >= kFixedEnd && page_ <= top_ && top_ <= lomem && lomem <= vartop;
  // A change in either direction advances both counters, so nothing stamped before it still
  // matches.
  if (steady != steady_) {
    ++text_;
    ++immediate_;
  }
  steady_ = steady;
}

bool WriteFunnel::LayoutBytesIn(uint32_t from, uint32_t to) const {
  for (uint32_t a = from; a < to;) {
    const uint32_t word = a / 64, bit = a % 64;
    const uint32_t span = std::min<uint32_t>(64 - bit, to - a);
    // A full word is handled apart because shifting a 64-bit value by 64 is undefined. Bytes 62 to
    // 69 take two passes: bits 62-63, then bits 0-5 of the next word.
    const uint64_t mask = (span == 64 ? ~uint64_t(0) : ((uint64_t(1) << span) - 1)) << bit;
    if (layout_bytes_[word] & mask) return true;
    a += span;
  }
  return false;
}

void WriteFunnel::MarkLayoutBytes(uint32_t from, uint32_t to) {
  layout_marked_ = layout_marked_ || from < to;
  for (uint32_t a = from; a < to; ++a) layout_bytes_[a / 64] |= uint64_t(1) << (a % 64);
}

}  // namespace lum
