#pragma once
// The 1 MiB real-mode address space of the virtual PC. Nothing a BASIC
// program computes can reach host memory: every access is an offset in here.
//
// WRITES ARE REPORTED. Every write through Write8/Write16/Write32 is told to
// the one observer (the interpreter's write funnel, which must know of any
// write that reaches its program text or its variable records). Code that
// writes the bytes itself, through data() or At() (a DMA-like bulk copy, an
// 8086 emulator's memory hook that stores in place), must call
// NoteWritten(linear, length) afterwards, or write through Write8 instead.
// Only video memory is written in place unreported (the screens own it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/machine/zeroed_array.h"

namespace pc {

constexpr uint32_t kMemorySize = 1u << 20;

// Told of writes into the address space (linear addresses, already wrapped
// at 1 MiB; a write that wraps is told in two parts).
class MemoryWriteObserver {
 public:
  virtual void MemoryWritten(uint32_t linear, uint32_t length) = 0;

 protected:
  ~MemoryWriteObserver() = default;
};

inline constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t(segment) << 4) + offset) & (kMemorySize - 1);
}

class Memory {
 public:
  // 64 KiB of slack past the end lets a segment that starts near the top be
  // addressed with a plain pointer; writes there are mirrored nowhere, which
  // only matters for segments above FFFF:0000 that DOS never hands out.
  Memory() : bytes_(MakeZeroedArray<uint8_t>(kMemorySize + 0x10000)) {}

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  uint8_t* At(uint16_t segment, uint16_t offset = 0) { return bytes_.get() + Linear(segment, offset); }

  // One observer at a time; a new one replaces the old. Clear it with
  // nullptr (only if it is still `observer`, so that a later one stays).
  void SetWriteObserver(MemoryWriteObserver* observer) { observer_ = observer; }
  void ClearWriteObserver(const MemoryWriteObserver* observer) {
    if (observer_ == observer) observer_ = nullptr;
  }
  // Bytes written in place (through data() or At()): the observer is told.
  void NoteWritten(uint32_t linear, uint32_t length) {
    if (observer_ == nullptr || length == 0) return;
    linear &= kMemorySize - 1;
    if (linear + length > kMemorySize) {
      observer_->MemoryWritten(linear, kMemorySize - linear);
      observer_->MemoryWritten(0, linear + length - kMemorySize);
      return;
    }
    observer_->MemoryWritten(linear, length);
  }

  uint8_t Read8(uint32_t linear) const { return bytes_[linear & (kMemorySize - 1)]; }
  void Write8(uint32_t linear, uint8_t v) {
    linear &= kMemorySize - 1;
    bytes_[linear] = v;
    if (observer_ != nullptr) observer_->MemoryWritten(linear, 1);
  }
  uint16_t Read16(uint32_t linear) const { return uint16_t(Read8(linear) | (Read8(linear + 1) << 8)); }
  // A word or double word that does not wrap at 1 MiB is told as one write.
  void Write16(uint32_t linear, uint16_t v) { WriteLittleEndian(linear, v, 2); }
  uint32_t Read32(uint32_t linear) const { return Read16(linear) | (uint32_t(Read16(linear + 2)) << 16); }
  void Write32(uint32_t linear, uint32_t v) { WriteLittleEndian(linear, v, 4); }

  // `n` bytes from `data` to seg:off on, the offset wrapping inside its
  // segment; the observer is told once for each unbroken run.
  void WriteBytes(uint16_t seg, uint16_t off, const uint8_t* data, uint32_t n) {
    while (n != 0) {
      const uint32_t run = std::min<uint32_t>(n, 0x10000u - off);
      const uint32_t linear = Linear(seg, off);
      CopyRun(data, run, [&](uint32_t at, const uint8_t* from, uint32_t count) {
        std::memcpy(bytes_.get() + at, from, count);
      }, linear);
      NoteWritten(linear, run);
      data += run;
      n -= run;
      off = uint16_t(off + run);
    }
  }
  // The same the other way.
  void ReadBytes(uint16_t seg, uint16_t off, uint8_t* data, uint32_t n) const {
    while (n != 0) {
      const uint32_t run = std::min<uint32_t>(n, 0x10000u - off);
      CopyRun(data, run, [&](uint32_t at, uint8_t* to, uint32_t count) {
        std::memcpy(to, bytes_.get() + at, count);
      }, Linear(seg, off));
      data += run;
      n -= run;
      off = uint16_t(off + run);
    }
  }

  // Segment:offset forms wrap the offset inside its segment, as the 8086 does.
  uint8_t Read8(uint16_t seg, uint16_t off) const { return Read8(Linear(seg, off)); }
  void Write8(uint16_t seg, uint16_t off, uint8_t v) { Write8(Linear(seg, off), v); }
  uint16_t Read16(uint16_t seg, uint16_t off) const {
    return uint16_t(Read8(seg, off) | (Read8(seg, uint16_t(off + 1)) << 8));
  }
  void Write16(uint16_t seg, uint16_t off, uint16_t v) {
    if (off <= 0xFFFE) return Write16(Linear(seg, off), v);
    Write8(seg, off, uint8_t(v));
    Write8(seg, uint16_t(off + 1), uint8_t(v >> 8));
  }
  uint32_t Read32(uint16_t seg, uint16_t off) const {
    return Read16(seg, off) | (uint32_t(Read16(seg, uint16_t(off + 2))) << 16);
  }
  void Write32(uint16_t seg, uint16_t off, uint32_t v) {
    if (off <= 0xFFFC) return Write32(Linear(seg, off), v);
    Write16(seg, off, uint16_t(v));
    Write16(seg, uint16_t(off + 2), uint16_t(v >> 16));
  }

 private:
  void WriteLittleEndian(uint32_t linear, uint32_t v, uint32_t bytes) {
    linear &= kMemorySize - 1;
    if (linear + bytes > kMemorySize) {
      for (uint32_t i = 0; i < bytes; ++i) Write8(linear + i, uint8_t(v >> (8 * i)));
      return;
    }
    for (uint32_t i = 0; i < bytes; ++i) bytes_[linear + i] = uint8_t(v >> (8 * i));
    if (observer_ != nullptr) observer_->MemoryWritten(linear, bytes);
  }

  // Hands `copy` the pieces of `count` bytes from `linear` on that do not
  // cross the 1 MiB wrap, with the matching part of `data`.
  template <typename Data, typename Copy>
  static void CopyRun(Data* data, uint32_t count, Copy copy, uint32_t linear) {
    while (count != 0) {
      const uint32_t piece = std::min<uint32_t>(count, kMemorySize - linear);
      copy(linear, data, piece);
      data += piece;
      count -= piece;
      linear = (linear + piece) & (kMemorySize - 1);
    }
  }

  ZeroedArray<uint8_t> bytes_;
  MemoryWriteObserver* observer_ = nullptr;
};

}  // namespace pc
