// Loading and storing by TypeCode: numbers as their bytes (a real place
// keeps an integer as an integer), strings through their descriptor, which
// reuses its block whenever the new text fits.
#include <cstdint>
#include <cstring>

#include "interpreter/core/byte_moves.h"
#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"

namespace lum {

NumericValue LoadNumber(const Interpreter& in, VariableRef ref) {
  const Workspace& ws = in.ws;
  switch (ref.type) {
    case type::kByte:
      return NumericValue::Integer(ws.Byte(ref.address));
    case type::kInteger:
      return NumericValue::Integer(int32_t(ws.Dword(ref.address)));
    default:
      return {ws.Dword(ref.address), ws.Byte(uint16_t(ref.address + 4))};
  }
}

void LoadVariable(Interpreter& in, VariableRef ref) {
  if (!type::IsString(ref.type)) {
    ReturnNumber(in, LoadNumber(in, ref));
    return;
  }
  const Workspace& ws = in.ws;
  uint8_t text[256];
  uint16_t length = 0;
  if (ref.type == type::kString) {
    length = ws.Byte(ref.address);
    const uint16_t from = ws.Word(uint16_t(ref.address + descriptor::kText));
    ReadBytes(ws, text, from, length);
  } else {
    uint16_t i = 0;
    while (i < 256 && ws.Byte(uint16_t(ref.address + i)) != 0x0D) {
      text[i] = ws.Byte(uint16_t(ref.address + i));
      ++i;
    }
    length = i < 256 ? i : 0;
  }
  uint8_t* accumulator = StringAccumulator(in);
  std::memcpy(accumulator, text, length);
  ReturnString(in, uint8_t(length));
}

void StoreNumber(Interpreter& in, VariableRef ref, NumericValue v) {
  const Workspace& ws = in.ws;
  if (ref.type == type::kReal) {
    ws.SetDword(ref.address, v.mantissa);
    ws.SetByte(uint16_t(ref.address + 4), v.exponent);
    return;
  }
  const int32_t i = v.is_integer() ? v.integer() : RealToInteger(v);
  if (ref.type == type::kByte) {
    ws.SetByte(ref.address, uint8_t(i));
  } else {
    ws.SetDword(ref.address, uint32_t(i));
  }
}

void StoreString(Interpreter& in, VariableRef ref) {
  const Workspace& ws = in.ws;
  const uint8_t n = in.string_length;
  if (ref.type == type::kStringAt) {
    CopyBytesForward(ws, ref.address, ws::kStringAccumulator, n);
    ws.SetByte(uint16_t(ref.address + n), 0x0D);
    return;
  }
  const uint16_t d = ref.address;
  const uint8_t allocated = ws.Byte(uint16_t(d + descriptor::kAllocated));
  uint16_t at = ws.Word(uint16_t(d + descriptor::kText));
  if (n > allocated) {
    // Grow in place when the block is the last thing allocated, else take
    // a new block at VARTOP and abandon the old one.
    const uint16_t vartop = ws.vartop();
    if (uint16_t(at + allocated) != vartop) at = vartop;
    const uint32_t end = uint32_t(at) + n;
    if (end + kStackRoomMargin >= in.stack_top) RaiseErrorNumber(err::kNoRoom);
    ws.SetWord(ws::kVartop, uint16_t(end));
    ws.SetByte(uint16_t(d + descriptor::kAllocated), n);
    ws.SetWord(uint16_t(d + descriptor::kText), at);
  }
  CopyBytesForward(ws, at, ws::kStringAccumulator, n);
  ws.SetByte(uint16_t(d + descriptor::kLength), n);
}

void StoreResult(Interpreter& in, VariableRef ref) {
  const bool string_place = type::IsString(ref.type);
  if (string_place != (in.result_type == ValueType::String)) RaiseErrorNumber(err::kTypeMismatch);
  if (string_place) {
    StoreString(in, ref);
  } else {
    StoreNumber(in, ref, in.number);
  }
}

}  // namespace lum
