#pragma once
// The frames that hold a single position: GosubFrame, RepeatFrame,
// WhileFrame, ProcFrame and FnFrame (tag on top, the position below it).
#include <bit>
#include <cstdint>
#include <cstring>

#include "interpreter/exec/program_stack.h"

namespace lum {

constexpr uint16_t kPositionFrameSize = 4;
static_assert(std::endian::native == std::endian::little);

// Both pushes of a position frame find room (the room test of each push,
// as one test for the whole frame).
inline bool HasRoomForPositionFrame(const Interpreter& in) {
  return RoomBelow(in, int32_t(in.stack_top) - kPositionFrameSize);
}

// The frame where HasRoomForPositionFrame holds: it lies below the old top,
// so its four bytes never wrap; words are kept low byte first, as the host
// keeps them.
inline void WritePositionFrame(Interpreter& in, FrameTag tag, uint16_t position) {
  const uint16_t f = uint16_t(in.stack_top - kPositionFrameSize);
  const uint32_t frame = uint32_t(tag) | uint32_t(position) << 16;
  std::memcpy(in.ws.At(f), &frame, kPositionFrameSize);
  in.stack_top = f;
}

// One room test for the whole frame where there is room for it; at the
// edge the two pushes go one at a time, so that "No room" leaves the stack
// as it always has (the position pushed, the tag not).
inline void PushPositionFrame(Interpreter& in, FrameTag tag, uint16_t position) {
  if (HasRoomForPositionFrame(in)) {
    WritePositionFrame(in, tag, position);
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

// Pops the frame on top when its tag is `tag`, giving its position; false
// (nothing popped) otherwise. The frame is read whole where it cannot wrap
// past the segment's end.
inline bool PopPositionFrameTagged(Interpreter& in, FrameTag tag, uint16_t& position) {
  const uint16_t top = in.stack_top;
  if (top <= 0x10000 - kPositionFrameSize && top != in.ws.himem()) {
    uint32_t frame;
    std::memcpy(&frame, in.ws.At(top), kPositionFrameSize);
    if (uint16_t(frame) != uint16_t(tag)) return false;
    in.stack_top = uint16_t(top + kPositionFrameSize);
    position = uint16_t(frame >> 16);
    return true;
  }
  if (!TopFrameIs(in, tag)) return false;
  position = PopPositionFrame(in);
  return true;
}

inline uint16_t TopFramePosition(const Interpreter& in) { return PeekStackWord(in, 2); }

// A ProcFrame or FnFrame reserved, its tag written: its address. Its return
// position is written once the parameters are passed (SetCallReturn). The
// frame ends at the old stack top, so its words never wrap.
inline uint16_t ReserveCallFrame(Interpreter& in, FrameTag tag) {
  const uint16_t frame = ReserveStack(in, kPositionFrameSize);
  const uint16_t tag_word = uint16_t(tag);
  std::memcpy(in.ws.At(frame), &tag_word, 2);
  return frame;
}
inline void SetCallReturn(Interpreter& in, uint16_t frame, uint16_t call_return) {
  std::memcpy(in.ws.At(uint16_t(frame + 2)), &call_return, 2);
}

}  // namespace lum
