#include "interpreter/exec/saved_variables.h"

#include <cstring>

#include "interpreter/core/byte_moves.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/program_stack.h"

namespace lum {

namespace {

// The frame on top, its fixed part at `f` (in place, or a copy of it): every
// field is read before anything is written.
[[gnu::always_inline]] inline void RestoreFrame(Interpreter& in, const uint8_t* f) {
  const VariableRef place{WordAt(f + saved_frame::kAddress), f[saved_frame::kType]};
  const uint8_t size_byte = f[saved_frame::kSizeByte];
  if (type::IsString(place.type)) {
    std::memcpy(StringAccumulator(in), in.ws.At(uint16_t(in.stack_top + saved_frame::kValue)), size_byte);
    DropStack(in, uint16_t(saved_frame::kValue + size_byte));
    in.string_length = size_byte;
    StoreString(in, place);
    return;
  }
  RestoreNumberFrame(in, f);
}

}  // namespace

void RestoreNumberFrameInGeneral(Interpreter& in, const uint8_t* f) {
  const VariableRef place{WordAt(f + saved_frame::kAddress), f[saved_frame::kType]};
  const uint8_t exponent = f[saved_frame::kSizeByte];
  const uint32_t value = uint32_t(WordAt(f + saved_frame::kHighWord)) << 16 | WordAt(f + saved_frame::kLowWord);
  DropStack(in, saved_frame::kNumberSize);
  StoreNumber(in, place, NumericValue{value, exponent});
}

namespace {

// A frame just reserved ends at the old stack top, so it never runs past the
// end of the Workspace and is written in place (words low byte first, as
// the host keeps them).
void WriteFrameHead(uint8_t* f, VariableRef place) {
  const uint16_t tag = uint16_t(FrameTag::SavedVariable);
  std::memcpy(f, &tag, 2);
  std::memcpy(f + saved_frame::kAddress, &place.address, 2);
  f[saved_frame::kType] = place.type;
}

void WriteSavedNumber(uint8_t* f, VariableRef place, NumericValue v) {
  f[saved_frame::kSizeByte] = v.exponent;
  const uint16_t high = uint16_t(v.mantissa >> 16), low = uint16_t(v.mantissa);
  std::memcpy(f + saved_frame::kHighWord, &high, 2);
  std::memcpy(f + saved_frame::kLowWord, &low, 2);
  WriteFrameHead(f, place);
}

[[gnu::noinline]] void PushOtherSavedVariable(Interpreter& in, VariableRef place) {
  const Workspace& ws = in.ws;
  if (!type::IsString(place.type)) {
    const NumericValue v = LoadNumber(in, place);
    WriteSavedNumber(ws.At(ReserveStack(in, saved_frame::kNumberSize)), place, v);
    return;
  }
  LoadVariable(in, place);
  const uint8_t length = in.string_length;
  uint8_t* f = ws.At(ReserveStack(in, uint16_t(saved_frame::kValue + length)));
  f[saved_frame::kSizeByte] = length;
  std::memcpy(f + saved_frame::kValue, StringAccumulator(in), length);
  WriteFrameHead(f, place);
}

}  // namespace

// A real place that does not wrap, the usual one, without a frame of its
// own; every other place out of line.
void PushSavedVariable(Interpreter& in, VariableRef place) {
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

void RestoreSavedVariablesGenerally(Interpreter& in) {
  for (;;) {
    // The fixed part is read in place where it cannot wrap past the
    // segment's end; near the end, as every Workspace read is: it wraps, for
    // a poked stack top may put a frame anywhere.
    const uint16_t top = in.stack_top;
    if (top <= 0x10000 - saved_frame::kNumberSize && top != in.ws.himem()) {
      const uint8_t* f = in.ws.At(top);
      if (WordAt(f) != uint16_t(FrameTag::SavedVariable)) return;
      RestoreFrame(in, f);
    } else {
      if (!TopFrameIs(in, FrameTag::SavedVariable)) return;
      uint8_t f[saved_frame::kNumberSize];
      ReadBytes(in.ws, f, top, sizeof f);
      RestoreFrame(in, f);
    }
  }
}

void ClearPlace(Interpreter& in, VariableRef place) {
  if (type::IsString(place.type)) {
    in.string_length = 0;
    StoreString(in, place);
  } else {
    StorePlaceNumber(in, place, kZero);
  }
}

}  // namespace lum
