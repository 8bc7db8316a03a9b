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

void PushOtherSavedVariable(Interpreter& in, VariableRef place) {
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
