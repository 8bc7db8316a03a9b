#include "interpreter/exec/saved_variables.h"

#include <cstring>

#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/program_stack.h"

namespace lum {

namespace {

namespace saved_frame {
constexpr uint16_t kAddress = 2, kSizeByte = 4, kType = 5, kValue = 6;
constexpr uint16_t kHighWord = kValue, kLowWord = kValue + 2;
constexpr uint16_t kNumberSize = kValue + 4;
}  // namespace saved_frame

void RestoreTop(Interpreter& in) {
  const Workspace& ws = in.ws;
  const uint16_t f = in.stack_top;
  const VariableRef place{ws.Word(uint16_t(f + saved_frame::kAddress)), ws.Byte(uint16_t(f + saved_frame::kType))};
  const uint8_t size_byte = ws.Byte(uint16_t(f + saved_frame::kSizeByte));
  if (type::IsString(place.type)) {
    std::memcpy(StringAccumulator(in), ws.At(uint16_t(f + saved_frame::kValue)), size_byte);
    DropStack(in, uint16_t(saved_frame::kValue + size_byte));
    in.string_length = size_byte;
    StoreString(in, place);
    return;
  }
  const uint32_t value = uint32_t(ws.Word(uint16_t(f + saved_frame::kHighWord))) << 16 |
                         ws.Word(uint16_t(f + saved_frame::kLowWord));
  DropStack(in, saved_frame::kNumberSize);
  StorePlaceNumber(in, place, NumericValue{value, size_byte});
}

}  // namespace

// A frame just reserved ends at the old stack top, so it never runs past the
// end of the Workspace and is written in place. (The frame restored may have
// been poked into anything, so its reads wrap as every Workspace read does.)
void PushSavedVariable(Interpreter& in, VariableRef place) {
  const Workspace& ws = in.ws;
  uint8_t* f;
  if (type::IsString(place.type)) {
    LoadVariable(in, place);
    const uint8_t length = in.string_length;
    f = ws.At(ReserveStack(in, uint16_t(saved_frame::kValue + length)));
    f[saved_frame::kSizeByte] = length;
    std::memcpy(f + saved_frame::kValue, StringAccumulator(in), length);
  } else {
    const NumericValue v = LoadPlaceNumber(in, place);
    f = ws.At(ReserveStack(in, saved_frame::kNumberSize));
    f[saved_frame::kSizeByte] = v.exponent;
    f[saved_frame::kHighWord] = uint8_t(v.mantissa >> 16);
    f[saved_frame::kHighWord + 1] = uint8_t(v.mantissa >> 24);
    f[saved_frame::kLowWord] = uint8_t(v.mantissa);
    f[saved_frame::kLowWord + 1] = uint8_t(v.mantissa >> 8);
  }
  const uint16_t tag = uint16_t(FrameTag::SavedVariable);
  f[0] = uint8_t(tag);
  f[1] = uint8_t(tag >> 8);
  f[saved_frame::kAddress] = uint8_t(place.address);
  f[saved_frame::kAddress + 1] = uint8_t(place.address >> 8);
  f[saved_frame::kType] = place.type;
}

void RestoreSavedVariables(Interpreter& in) {
  while (TopFrameIs(in, FrameTag::SavedVariable)) RestoreTop(in);
}

void ClearPlace(Interpreter& in, VariableRef place) {
  if (type::IsString(place.type)) {
    in.string_length = 0;
    StoreString(in, place);
  } else {
    StoreNumber(in, place, kZero);
  }
}

}  // namespace lum
