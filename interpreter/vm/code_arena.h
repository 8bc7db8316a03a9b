#pragma once
// Memory for compiled units: chunks taken from the heap as they are first
// needed and kept from then on, handed out from the top. A unit never
// straddles two chunks, and nothing handed out moves, so a running unit's
// instructions stay where they are until the arena is cleared or released
// below them.
#include <cstddef>
#include <memory>
#include <vector>

#include "interpreter/vm/instruction.h"

namespace lum::vm {

class CodeArena {
 public:
  static constexpr size_t kChunkInstructions = size_t(1) << 16;

  // Room for `count` instructions (at most a chunk's).
  Instruction* Allocate(size_t count) {
    if (chunk_ < chunks_.size() && used_ + count <= kChunkInstructions) {
      Instruction* at = chunks_[chunk_].get() + used_;
      used_ += count;
      return at;
    }
    return AllocateInNextChunk(count);
  }

  // Where the top is, to release everything above it later.
  struct Mark {
    size_t chunk, used;
  };
  Mark mark() const { return {chunk_, used_}; }
  void Release(Mark m) {
    chunk_ = m.chunk;
    used_ = m.used;
  }
  void Clear() { Release({0, 0}); }
  // Instructions handed out since the last Clear, as chunks: how full it is.
  size_t chunks_in_use() const { return chunk_ + (used_ != 0); }

 private:
  Instruction* AllocateInNextChunk(size_t count) {
    if (chunk_ < chunks_.size()) ++chunk_;
    if (chunk_ == chunks_.size()) chunks_.emplace_back(new Instruction[kChunkInstructions]);
    used_ = count;
    return chunks_[chunk_].get();
  }

  std::vector<std::unique_ptr<Instruction[]>> chunks_;
  size_t chunk_ = 0, used_ = 0;
};

}  // namespace lum::vm
