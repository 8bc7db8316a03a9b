#pragma once
// SavedVariableFrames: the previous value of a formal parameter or a LOCAL
// variable, kept on the ProgramStack until ENDPROC or "=" puts it back. From
// the stack top: tag; the place's address; the exponent byte of a number or
// the length of a string; the TypeCode; then a number's four value bytes
// (high word first, then the low word) or a string's text.
#include <bit>
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"

namespace lum {

static_assert(std::endian::native == std::endian::little, "places and frames are moved as host words");

namespace saved_frame {
constexpr uint16_t kAddress = 2, kSizeByte = 4, kType = 5, kValue = 6;
constexpr uint16_t kHighWord = kValue, kLowWord = kValue + 2;
constexpr uint16_t kNumberSize = kValue + 4;
}  // namespace saved_frame

// A frame just reserved ends at the old stack top, so it never runs past the
// end of the Workspace and is written in place (words low byte first, as
// the host keeps them).
inline void WriteFrameHead(uint8_t* f, VariableRef place) {
  const uint16_t tag = uint16_t(FrameTag::SavedVariable);
  std::memcpy(f, &tag, 2);
  std::memcpy(f + saved_frame::kAddress, &place.address, 2);
  f[saved_frame::kType] = place.type;
}

inline void WriteSavedNumber(uint8_t* f, VariableRef place, NumericValue v) {
  f[saved_frame::kSizeByte] = v.exponent;
  const uint16_t high = uint16_t(v.mantissa >> 16), low = uint16_t(v.mantissa);
  std::memcpy(f + saved_frame::kHighWord, &high, 2);
  std::memcpy(f + saved_frame::kLowWord, &low, 2);
  WriteFrameHead(f, place);
}

// Every place but a real that does not wrap (a string through the
// StringAccumulator).
[[gnu::noinline]] void PushOtherSavedVariable(Interpreter& in, VariableRef place);
// A real place that does not wrap, the usual one, in line.
inline void PushSavedVariable(Interpreter& in, VariableRef place) {
  if (place.type != type::kReal || place.address > 0xFFFB) {
    PushOtherSavedVariable(in, place);
    return;
  }
  const uint8_t* p = in.ws.At(place.address);
  NumericValue v;
  std::memcpy(&v.mantissa, p, 4);
  v.exponent = p[4];
  WriteSavedNumber(in.ws.At(ReserveStack(in, saved_frame::kNumberSize)), place, v);
}

inline uint16_t WordAt(const uint8_t* p) {
  uint16_t w;
  std::memcpy(&w, p, 2);
  return w;
}

// The number's frame on top, its fixed part at `f` (in place, or a copy):
// the value goes back to its place and the frame is dropped. Every field is
// read before the place is written (the place may be the frame's own bytes).
void RestoreNumberFrameInGeneral(Interpreter& in, const uint8_t* f);
// A real place that does not wrap, the usual one, in line.
inline void RestoreNumberFrame(Interpreter& in, const uint8_t* f) {
  const uint16_t address = WordAt(f + saved_frame::kAddress);
  if (f[saved_frame::kType] != type::kReal || address > 0xFFFB) {
    RestoreNumberFrameInGeneral(in, f);
    return;
  }
  const uint8_t exponent = f[saved_frame::kSizeByte];
  const uint32_t value = uint32_t(WordAt(f + saved_frame::kHighWord)) << 16 | WordAt(f + saved_frame::kLowWord);
  DropStack(in, saved_frame::kNumberSize);
  in.funnel.Wrote(address, 5);
  uint8_t* p = in.ws.At(address);
  std::memcpy(p, &value, 4);
  p[4] = exponent;
}

// Puts back every SavedVariableFrame on top of the stack, the last saved
// first (through the StringAccumulator for strings).
void RestoreSavedVariablesGenerally(Interpreter& in);
// In line for the usual frames, numbers that lie where they cannot wrap past
// the segment's end; the first other frame, and all after it, the general way.
inline void RestoreSavedVariables(Interpreter& in) {
  for (;;) {
    const uint16_t top = in.stack_top;
    if (top > 0x10000 - saved_frame::kNumberSize || top == in.ws.himem()) break;
    const uint8_t* f = in.ws.At(top);
    if (WordAt(f) != uint16_t(FrameTag::SavedVariable)) return;
    if (type::IsString(f[saved_frame::kType])) break;
    RestoreNumberFrame(in, f);
  }
  RestoreSavedVariablesGenerally(in);
}

// What LOCAL gives a place: the integer 0, or the empty string (a string
// variable keeps its allocated space).
void ClearPlace(Interpreter& in, VariableRef place);

}  // namespace lum
