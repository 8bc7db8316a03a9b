#pragma once
// The ProgramStack: the one stack of the running program, in the Workspace
// from HIMEM downwards (in.stack_top is its lowest used byte). Control frames,
// saved LOCAL values and the evaluator's pending operands all live here.
//
// Every push first applies the room rule: VARTOP + 256 must stay below the
// new stack top, else error 0 "No room". Pops do not check: a statement that
// pops first makes sure (by the FrameTag) that the frame is there.
#include <cstdint>

#include "interpreter/core/byte_moves.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/eval/numeric_value.h"

namespace lum {

// The 16-bit tag on top of every frame. The values are ours; programs that
// PEEK the stack see them.
enum class FrameTag : uint16_t {
  Gosub = 0x4701,          // tag; return position
  Repeat = 0x5202,         // tag; loop position
  While = 0x5703,          // tag; position of the WHILE prefix byte
  For = 0x4604,            // tag; variable address; loop position; step(5); limit(5); TypeCode
  Proc = 0x5005,           // tag; return position
  Fn = 0x4E06,             // tag; return position
  SavedVariable = 0x5607,  // tag; address; exponent/length; TypeCode; value or text
};

constexpr uint16_t kStackRoomMargin = 256;

// Empties the stack: top = HIMEM. Saved LOCAL values are dropped, not restored.
void ResetProgramStack(Interpreter& in);
inline bool ProgramStackEmpty(const Interpreter& in) { return in.stack_top == in.ws.himem(); }

[[noreturn]] void RaiseNoRoom();
// The room rule for the stack top `top` (a top below VARTOP + 257 is "No room").
inline void CheckStackRoom(const Interpreter& in, uint32_t top) {
  if (uint32_t(in.ws.vartop()) + kStackRoomMargin >= top) RaiseNoRoom();
}
// The room rule for a new stack top `top` that may have fallen below 0 (as
// full as one at VARTOP): one signed compare for both.
inline bool RoomBelow(const Interpreter& in, int32_t top) {
  return top - int32_t(kStackRoomMargin) > int32_t(in.ws.vartop());
}
// Makes room for n bytes (room rule applied) and returns their address: the
// new stack top. A top that would fall below address 0 is as full as one at
// VARTOP.
inline uint16_t ReserveStack(Interpreter& in, uint16_t n) {
  const int32_t top = int32_t(in.stack_top) - n;
  if (!RoomBelow(in, top)) RaiseNoRoom();
  in.stack_top = uint16_t(top);
  return in.stack_top;
}
// Drops n bytes from the top.
inline void DropStack(Interpreter& in, uint16_t n) { in.stack_top = uint16_t(in.stack_top + n); }

void PushByte(Interpreter& in, uint8_t v);
void PushWord(Interpreter& in, uint16_t v);
void PushTag(Interpreter& in, FrameTag tag);
// Five bytes in memory order: four value bytes (low word first), then the exponent.
void PushNumber(Interpreter& in, NumericValue v);
// The first `length` bytes of the StringAccumulator, then a word holding the
// length. In line, since the evaluator parks every pending string operand
// with it. The bytes end at the old top, so they never wrap.
inline void PushString(Interpreter& in, uint8_t length) {
  const uint16_t at = ReserveStack(in, uint16_t(length + 2));
  CopyBytesForward(in.ws, uint16_t(at + 2), ws::kStringAccumulator, length);
  uint8_t* base = in.ws.base();
  base[at] = length;
  base[at + 1] = 0;
}

uint8_t PopByte(Interpreter& in);
uint16_t PopWord(Interpreter& in);
NumericValue PopNumber(Interpreter& in);
// Copies a pushed string back to the StringAccumulator; returns its length.
uint8_t PopString(Interpreter& in);

// Reading the top without popping (offset in bytes from the stack top).
inline uint16_t PeekStackWord(const Interpreter& in, uint16_t offset = 0) {
  return in.ws.Word(uint16_t(in.stack_top + offset));
}
// The tag on top, or nothing (0) when the stack is empty.
inline uint16_t TopFrameTag(const Interpreter& in) {
  return ProgramStackEmpty(in) ? 0 : PeekStackWord(in);
}
inline bool TopFrameIs(const Interpreter& in, FrameTag tag) { return TopFrameTag(in) == uint16_t(tag); }

}  // namespace lum
