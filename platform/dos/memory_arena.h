#pragma once
// DOS memory blocks in conventional memory: a chain of memory control blocks
// ('M' ... 'Z', owner, size in paragraphs) that programs can walk as on DOS.
// Allocation is first fit; freed neighbours are merged.
#include <cstdint>
#include <optional>

#include "platform/machine/memory.h"

namespace pc {

class MemoryArena {
 public:
  static constexpr uint16_t kErrorArenaDamaged = 7;
  static constexpr uint16_t kErrorNoMemory = 8;
  static constexpr uint16_t kErrorBadBlock = 9;

  // The chain runs from first_mcb to top_segment (exclusive), one free block.
  MemoryArena(Memory& memory, uint16_t first_mcb, uint16_t top_segment);

  struct Result {
    uint16_t error = 0;     // 0 = success
    uint16_t segment = 0;   // the block (allocate)
    uint16_t largest = 0;   // on failure: the most that could be had
  };
  Result Allocate(uint16_t paragraphs, uint16_t owner);
  Result Free(uint16_t segment);
  Result Resize(uint16_t segment, uint16_t paragraphs);
  // The whole of the largest free block, for a program being loaded.
  Result AllocateLargest(uint16_t owner);

  void SetOwner(uint16_t segment, uint16_t owner);
  uint16_t BlockSize(uint16_t segment) const;  // paragraphs
  uint16_t Owner(uint16_t segment) const;
  // The block's first paragraph past its end.
  uint16_t BlockEnd(uint16_t segment) const { return uint16_t(segment + BlockSize(segment)); }

 private:
  struct Mcb {
    uint16_t segment;  // of the control block itself
    uint8_t kind;      // 'M' or 'Z'
    uint16_t owner;
    uint16_t size;
  };
  Mcb Read(uint16_t mcb) const;
  void Write(const Mcb& m);
  std::optional<Mcb> Find(uint16_t block_segment) const;
  void MergeFree();
  void Split(Mcb& m, uint16_t paragraphs);
  uint16_t LargestFree() const;

  Memory& memory_;
  uint16_t first_mcb_;
};

}  // namespace pc
