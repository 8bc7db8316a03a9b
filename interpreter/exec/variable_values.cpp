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

namespace {

// Text that wraps past the segment's end, through a copy.
[[gnu::noinline]] void WrappedTextToAccumulator(Interpreter& in, uint16_t from, uint16_t length) {
  uint8_t copy[256];
  ReadBytes(in.ws, copy, from, length);
  std::memcpy(StringAccumulator(in), copy, length);
}

// All of the text is read before the accumulator is written: the text may
// lie in the accumulator itself. One move does that unless it wraps. The
// result registers are host state, set first so that the move is the last
// thing done.
inline void TextToAccumulator(Interpreter& in, uint16_t from, uint16_t length) {
  ReturnString(in, uint8_t(length));
  if (uint32_t(from) + length <= 0x10000) {
    std::memmove(StringAccumulator(in), in.ws.base() + from, length);
  } else {
    WrappedTextToAccumulator(in, from, length);
  }
}

// A $ place ends at the first CR within 256 bytes; without one it is empty.
uint16_t LengthAt(const Workspace& ws, uint16_t address) {
  const uint8_t* base = ws.base();
  if (uint32_t(address) + 256 <= 0x10000) {
    const void* cr = std::memchr(base + address, 0x0D, 256);
    return uint16_t(cr != nullptr ? static_cast<const uint8_t*>(cr) - (base + address) : 0);
  }
  uint16_t i = 0;
  while (i < 256 && base[uint16_t(address + i)] != 0x0D) ++i;
  return uint16_t(i < 256 ? i : 0);
}

}  // namespace

void LoadStringVariable(Interpreter& in, uint16_t descriptor) {
  const uint8_t* base = in.ws.base();
  if (descriptor <= 0xFFFC) {
    uint16_t from;
    std::memcpy(&from, base + descriptor + descriptor::kText, 2);  // low byte first, as the host keeps it
    TextToAccumulator(in, from, base[descriptor]);
    return;
  }
  TextToAccumulator(in, in.ws.Word(uint16_t(descriptor + descriptor::kText)), base[descriptor]);
}

namespace {

[[gnu::noinline]] void LoadStringPlace(Interpreter& in, uint16_t address) {
  TextToAccumulator(in, address, LengthAt(in.ws, address));
}

}  // namespace

// A string variable first (LEN's common operand): that path keeps no frame.
void LoadVariable(Interpreter& in, VariableRef ref) {
  if (ref.type == type::kString) {
    LoadStringVariable(in, ref.address);
  } else if (!type::IsString(ref.type)) {
    ReturnNumber(in, LoadNumber(in, ref));
  } else {
    LoadStringPlace(in, ref.address);
  }
}

namespace {

// Every store but a real or an integer value into a place that does not
// wrap; out of line, so that those stay a leaf without saved registers.
[[gnu::noinline]] void StoreNumberInGeneral(const Workspace& ws, VariableRef ref, NumericValue v) {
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

}  // namespace

void StoreNumber(Interpreter& in, VariableRef ref, NumericValue v) {
  const Workspace& ws = in.ws;
  in.funnel.Wrote(ref.address, PlaceSize(ref.type));
  if (ref.type == type::kReal && ref.address <= 0xFFFB) {
    StoreNumber5(ws.At(ref.address), v);
  } else if (ref.type == type::kInteger && v.is_integer() && ref.address <= 0xFFFC) {
    StoreInteger4(ws.At(ref.address), v.integer());
  } else {
    StoreNumberInGeneral(ws, ref, v);
  }
}

void StoreString(Interpreter& in, VariableRef ref) {
  const Workspace& ws = in.ws;
  const uint8_t n = in.string_length;
  if (ref.type == type::kStringAt) {
    in.funnel.Wrote(ref.address, n + 1u);
    CopyBytesForward(ws, ref.address, ws::kStringAccumulator, n);
    ws.SetByte(uint16_t(ref.address + n), 0x0D);
    return;
  }
  const uint16_t d = ref.address;
  uint8_t* base = ws.base();
  // The descriptor and the text: a program may have pointed either anywhere.
  in.funnel.Wrote(d, descriptor::kSize);
  if (d <= 0xFFFC && n <= base[d + descriptor::kAllocated]) {
    // The commonest store: the text fits the block, the descriptor is in one piece.
    uint16_t text;
    std::memcpy(&text, base + d + descriptor::kText, 2);  // low byte first, as the host keeps it
    in.funnel.Wrote(text, n);
    CopyBytesForward(ws, text, ws::kStringAccumulator, n);
    base[d + descriptor::kLength] = n;
    return;
  }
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
  in.funnel.Wrote(at, n);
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
