#pragma once
// The 1 MiB real-mode address space of the virtual PC. Nothing a BASIC
// program computes can reach host memory: every access is an offset in here.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace pc {

constexpr uint32_t kMemorySize = 1u << 20;

inline constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t(segment) << 4) + offset) & (kMemorySize - 1);
}

class Memory {
 public:
  // 64 KiB of slack past the end lets a segment that starts near the top be
  // addressed with a plain pointer; writes there are mirrored nowhere, which
  // only matters for segments above FFFF:0000 that DOS never hands out.
  Memory() : bytes_(new uint8_t[kMemorySize + 0x10000]()) {}

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  uint8_t* At(uint16_t segment, uint16_t offset = 0) { return bytes_.get() + Linear(segment, offset); }

  uint8_t Read8(uint32_t linear) const { return bytes_[linear & (kMemorySize - 1)]; }
  void Write8(uint32_t linear, uint8_t v) { bytes_[linear & (kMemorySize - 1)] = v; }
  uint16_t Read16(uint32_t linear) const { return uint16_t(Read8(linear) | (Read8(linear + 1) << 8)); }
  void Write16(uint32_t linear, uint16_t v) {
    Write8(linear, uint8_t(v));
    Write8(linear + 1, uint8_t(v >> 8));
  }
  uint32_t Read32(uint32_t linear) const { return Read16(linear) | (uint32_t(Read16(linear + 2)) << 16); }
  void Write32(uint32_t linear, uint32_t v) {
    Write16(linear, uint16_t(v));
    Write16(linear + 2, uint16_t(v >> 16));
  }

  // Segment:offset forms wrap the offset inside its segment, as the 8086 does.
  uint8_t Read8(uint16_t seg, uint16_t off) const { return Read8(Linear(seg, off)); }
  void Write8(uint16_t seg, uint16_t off, uint8_t v) { Write8(Linear(seg, off), v); }
  uint16_t Read16(uint16_t seg, uint16_t off) const {
    return uint16_t(Read8(seg, off) | (Read8(seg, uint16_t(off + 1)) << 8));
  }
  void Write16(uint16_t seg, uint16_t off, uint16_t v) {
    Write8(seg, off, uint8_t(v));
    Write8(seg, uint16_t(off + 1), uint8_t(v >> 8));
  }
  uint32_t Read32(uint16_t seg, uint16_t off) const {
    return Read16(seg, off) | (uint32_t(Read16(seg, uint16_t(off + 2))) << 16);
  }
  void Write32(uint16_t seg, uint16_t off, uint32_t v) {
    Write16(seg, off, uint16_t(v));
    Write16(seg, uint16_t(off + 2), uint16_t(v >> 16));
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
};

}  // namespace pc
