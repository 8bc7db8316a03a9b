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

uint16_t At(uint16_t frame, uint16_t offset) { return uint16_t(frame + offset); }

void RestoreTop(Interpreter& in) {
  const Workspace& ws = in.ws;
  const uint16_t f = in.stack_top;
  const VariableRef place{ws.Word(At(f, saved_frame::kAddress)), ws.Byte(At(f, saved_frame::kType))};
  const uint8_t size_byte = ws.Byte(At(f, saved_frame::kSizeByte));
  if (type::IsString(place.type)) {
    std::memcpy(StringAccumulator(in), ws.At(At(f, saved_frame::kValue)), size_byte);
    DropStack(in, uint16_t(saved_frame::kValue + size_byte));
    in.string_length = size_byte;
    StoreString(in, place);
    return;
  }
  const uint32_t value = uint32_t(ws.Word(At(f, saved_frame::kHighWord))) << 16 | ws.Word(At(f, saved_frame::kLowWord));
  DropStack(in, saved_frame::kNumberSize);
  StoreNumber(in, place, NumericValue{value, size_byte});
}

}  // namespace

void PushSavedVariable(Interpreter& in, VariableRef place) {
  const Workspace& ws = in.ws;
  uint16_t f;
  if (type::IsString(place.type)) {
    LoadVariable(in, place);
    const uint8_t length = in.string_length;
    f = ReserveStack(in, uint16_t(saved_frame::kValue + length));
    ws.SetByte(At(f, saved_frame::kSizeByte), length);
    std::memcpy(ws.At(At(f, saved_frame::kValue)), StringAccumulator(in), length);
  } else {
    const NumericValue v = LoadNumber(in, place);
    f = ReserveStack(in, saved_frame::kNumberSize);
    ws.SetByte(At(f, saved_frame::kSizeByte), v.exponent);
    ws.SetWord(At(f, saved_frame::kHighWord), uint16_t(v.mantissa >> 16));
    ws.SetWord(At(f, saved_frame::kLowWord), uint16_t(v.mantissa));
  }
  ws.SetWord(f, uint16_t(FrameTag::SavedVariable));
  ws.SetWord(At(f, saved_frame::kAddress), place.address);
  ws.SetByte(At(f, saved_frame::kType), place.type);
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
