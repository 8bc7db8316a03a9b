#pragma once
// The frames that hold a single position: GosubFrame, RepeatFrame,
// WhileFrame, ProcFrame and FnFrame (tag on top, the position below it).
#include <cstdint>

#include "interpreter/exec/program_stack.h"

namespace lum {

constexpr uint16_t kPositionFrameSize = 4;

// One room test for the whole frame where there is room for it; at the
// edge the two pushes go one at a time, so that "No room" leaves the stack
// as it always has (the position pushed, the tag not).
inline void PushPositionFrame(Interpreter& in, FrameTag tag, uint16_t position) {
  const uint16_t top = in.stack_top;
  if (top >= kPositionFrameSize && uint32_t(in.ws.vartop()) + kStackRoomMargin < uint32_t(top - kPositionFrameSize)) {
    const uint16_t f = uint16_t(top - kPositionFrameSize);
    in.ws.SetWord(uint16_t(f + 2), position);
    in.ws.SetWord(f, uint16_t(tag));
    in.stack_top = f;
    return;
  }
  PushWord(in, position);
  PushTag(in, tag);
}

// The caller has checked the tag.
inline uint16_t PopPositionFrame(Interpreter& in) {
  const uint16_t position = in.ws.Word(uint16_t(in.stack_top + 2));
  DropStack(in, kPositionFrameSize);
  return position;
}

inline uint16_t TopFramePosition(const Interpreter& in) { return PeekStackWord(in, 2); }

}  // namespace lum
