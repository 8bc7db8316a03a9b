#pragma once
// The frames that hold a single position: GosubFrame, RepeatFrame,
// WhileFrame, ProcFrame and FnFrame (tag on top, the position below it).
#include <cstdint>

#include "interpreter/exec/program_stack.h"

namespace lum {

constexpr uint16_t kPositionFrameSize = 4;

inline void PushPositionFrame(Interpreter& in, FrameTag tag, uint16_t position) {
  PushWord(in, position);
  PushTag(in, tag);
}

// The caller has checked the tag.
inline uint16_t PopPositionFrame(Interpreter& in) {
  DropStack(in, 2);
  return PopWord(in);
}

inline uint16_t TopFramePosition(const Interpreter& in) { return PeekStackWord(in, 2); }

}  // namespace lum
