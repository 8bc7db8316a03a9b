/*
 * Hands out conventional memory in 16-byte paragraphs by walking a chain of control blocks that
 * lives in that memory itself; only the chain's start is kept here. Each walk steps by a block's
 * size plus one, for its control block, and ends at 'Z' or at a kind byte that is neither 'M' nor
 * 'Z'. Callers name a block by the segment just above its control block. Owner 0 means free, so a
 * block in use needs a nonzero owner.
 */
#include "platform/dos/memory_arena.h"

#include <algorithm>

namespace pc {

MemoryArena::MemoryArena(Memory& memory, uint16_t first_mcb, uint16_t top_segment)
    : memory_(memory), first_mcb_(first_mcb) {
  // The control block takes a paragraph of its own: from 1000h to A000h the one free block has
  // 8FFFh paragraphs.
  Write(Mcb{first_mcb, 'Z', 0, uint16_t(top_segment - first_mcb - 1)});
}

MemoryArena::Mcb MemoryArena::Read(uint16_t mcb) const {
  return Mcb{mcb, memory_.Read8(mcb, 0), memory_.Read16(mcb, 1), memory_.Read16(mcb, 3)};
}

void MemoryArena::Write(const Mcb& m) {
  memory_.Write8(m.segment, 0, m.kind);
  memory_.Write16(m.segment, 1, m.owner);
  memory_.Write16(m.segment, 3, m.size);
}

std::optional<MemoryArena::Mcb> MemoryArena::Find(uint16_t block_segment) const {
  for (uint16_t at = first_mcb_;;) {
    const Mcb m = Read(at);
    if (m.kind != 'M' && m.kind != 'Z') return std::nullopt;  // the chain was overwritten
    if (uint16_t(at + 1) == block_segment) return m;
    if (m.kind == 'Z') return std::nullopt;
    at = uint16_t(at + 1 + m.size);
  }
}

void MemoryArena::MergeFree() {
  for (uint16_t at = first_mcb_;;) {
    Mcb m = Read(at);
    if (m.kind == 'Z' || (m.kind != 'M')) return;
    const Mcb next = Read(uint16_t(at + 1 + m.size));
    if (m.owner == 0 && next.owner == 0 && (next.kind == 'M' || next.kind == 'Z')) {
      // The second control block becomes usable space too: free blocks of 4 and 5 make one of 10.
      // Taking over the kind keeps the chain's end marked, and staying at the same place folds a
      // longer run.
      m.size = uint16_t(m.size + 1 + next.size);
      m.kind = next.kind;
      Write(m);
      continue;
    }
    at = uint16_t(at + 1 + m.size);
  }
}

// Cuts m to the given size and makes the rest a free block, which pays for its own control block:
// 10 paragraphs cut at 4 leave 5. The rest inherits the kind, so a last block stays last.
void MemoryArena::Split(Mcb& m, uint16_t paragraphs) {
  if (m.size <= paragraphs) return;
  const Mcb rest{uint16_t(m.segment + 1 + paragraphs), m.kind, 0, uint16_t(m.size - paragraphs - 1)};
  m.size = paragraphs;
  m.kind = 'M';
  Write(rest);
  Write(m);
}

uint16_t MemoryArena::LargestFree() const {
  uint16_t largest = 0;
  for (uint16_t at = first_mcb_;;) {
    const Mcb m = Read(at);
    if (m.kind != 'M' && m.kind != 'Z') return largest;
    if (m.owner == 0) largest = std::max(largest, m.size);
    if (m.kind == 'Z') return largest;
    at = uint16_t(at + 1 + m.size);
  }
}

MemoryArena::Result MemoryArena::Allocate(uint16_t paragraphs, uint16_t owner) {
  MergeFree();
  for (uint16_t at = first_mcb_;;) {
    Mcb m = Read(at);
    if (m.kind != 'M' && m.kind != 'Z') return Result{kErrorArenaDamaged, 0, 0};
    if (m.owner == 0 && m.size >= paragraphs) {
      Split(m, paragraphs);
      // Split stores m while it is still marked free, and stores nothing when the size fits
      // exactly, so the owner needs a write of its own.
      m.owner = owner;
      Write(m);
      return Result{0, uint16_t(at + 1), 0};
    }
    if (m.kind == 'Z') return Result{kErrorNoMemory, 0, LargestFree()};
    at = uint16_t(at + 1 + m.size);
  }
}

MemoryArena::Result MemoryArena::AllocateLargest(uint16_t owner) { return Allocate(LargestFree(), owner); }

MemoryArena::Result MemoryArena::Free(uint16_t segment) {
  auto m = Find(segment);
  if (!m) return Result{kErrorBadBlock, 0, 0};
  m->owner = 0;
  Write(*m);
  MergeFree();
  return Result{};
}

MemoryArena::Result MemoryArena::Resize(uint16_t segment, uint16_t paragraphs) {
  auto m = Find(segment);
  if (!m) return Result{kErrorBadBlock, 0, 0};
  if (paragraphs <= m->size) {
    Split(*m, paragraphs);
    MergeFree();
    return Result{0, segment, 0};
  }
  // Grow into the free block that follows, if it is large enough.
  uint16_t available = m->size;
  if (m->kind == 'M') {
    // With the free space behind it merged into one block, a single look at the next control block
    // is enough.
    MergeFree();
    const Mcb next = Read(uint16_t(m->segment + 1 + m->size));
    if (next.owner == 0) available = uint16_t(m->size + 1 + next.size);
    if (available >= paragraphs) {
      m->size = available;
      m->kind = next.kind;
      Write(*m);
      Split(*m, paragraphs);
      return Result{0, segment, 0};
    }
  }
  return Result{kErrorNoMemory, 0, available};
}

void MemoryArena::SetOwner(uint16_t segment, uint16_t owner) {
  if (auto m = Find(segment)) {
    m->owner = owner;
    Write(*m);
  }
}

uint16_t MemoryArena::BlockSize(uint16_t segment) const {
  auto m = Find(segment);
  return m ? m->size : 0;
}

uint16_t MemoryArena::Owner(uint16_t segment) const {
  auto m = Find(segment);
  return m ? m->owner : 0;
}

}  // namespace pc
