// DIM (arrays and byte blocks) and CLEAR. Both take their space from VARTOP
// upwards and never give any back.
#include "interpreter/core/errors.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

// Dimensions are separated by "," in a line of at most 251 bytes.
constexpr int kMaxDimensions = 128;

// Takes [start, start + size) for the variable area if it fits below the stack
// with the margin to spare: VARTOP moves past it and every byte is zeroed.
void ReserveZeroed(Interpreter& in, uint16_t start, uint32_t size) {
  const uint32_t end = uint32_t(start) + size;
  if (end > 0xFFFF || end + kStackRoomMargin > 0xFFFF || end + kStackRoomMargin >= in.stack_top) {
    RaiseErrorNumber(err::kDimSpace);
  }
  for (uint32_t a = start; a < end; ++a) in.ws.SetByte(uint16_t(a), 0);
  in.ws.SetWord(ws::kVartop, uint16_t(end));
  in.funnel.Dimensioned();
}

// A bound that made variables (a function's first call catalogues the
// program; its body may make more) put them at VARTOP, where the sizes and
// elements of the new array, just after its header, were to go. The array's
// record is taken out of its chain, left behind like an abandoned string,
// and made again after them; the header of the new record is returned.
uint16_t RemakeArrayRecord(Interpreter& in, uint16_t name, uint16_t header) {
  const uint16_t after = in.position;
  in.position = name;
  const NameLookup stale = FindName(in);
  // Gone or moved only if the variables were cleared meanwhile.
  if (stale.status != NameStatus::Found || stale.match.value != header) RaiseErrorNumber(err::kDimSpace);
  const uint16_t record = in.ws.Word(stale.match.link);
  in.ws.SetWord(stale.match.link, in.ws.Word(record));
  in.funnel.Dimensioned();
  in.position = name;
  const NameLookup fresh = FindName(in);
  if (fresh.status != NameStatus::NotFound) RaiseErrorNumber(err::kDimSpace);
  const ChainMatch m = CreateRecord(in, fresh.match.link, uint16_t(name + 1));
  in.position = after;
  return m.value;
}

// With the position at "(" of a freshly made array record for the name at
// `name`, whose value (the ArrayHeader) starts at `header`.
void DimensionArray(Interpreter& in, uint16_t name, uint16_t header, uint8_t element_type) {
  uint16_t sizes[kMaxDimensions];
  int dimensions = 0;
  uint32_t elements = 1;
  const uint16_t vartop = in.ws.vartop();
  ++in.position;
  for (;;) {
    const int32_t bound = EvaluateInteger(in);
    if (bound < 0) RaiseErrorNumber(err::kBadDim);
    if (dimensions == kMaxDimensions) RaiseErrorNumber(err::kMissingBracket);
    const uint16_t size = uint16_t(bound + 1);
    sizes[dimensions++] = size;
    elements *= size;
    if (elements > 0xFFFF) RaiseErrorNumber(err::kDimSpace);
    if (SkipSpaces(in) != ',') break;
    ++in.position;
  }
  ExpectCloseBracket(in);
  const uint32_t bytes = elements * (element_type == type::kReal ? 5 : 4);
  if (bytes > 0xFFFF) RaiseErrorNumber(err::kDimSpace);
  if (in.ws.vartop() != vartop) header = RemakeArrayRecord(in, name, header);
  const uint16_t first = uint16_t(header + 1 + 2 * dimensions);
  ReserveZeroed(in, first, bytes);
  in.ws.SetByte(header, uint8_t(dimensions));
  for (int k = 0; k < dimensions; ++k) in.ws.SetWord(uint16_t(header + 1 + 2 * k), sizes[k]);
}

// DIM name size: the block's address goes into the variable, then n + 1
// bytes are reserved (n = -1 reserves nothing). A size that made variables
// (an FN) moved VARTOP past them: the block goes after them, and the
// variable is told so.
void ReserveByteBlock(Interpreter& in, VariableRef target, bool element) {
  if (element || target.type == type::kByte || type::IsString(target.type)) RaiseErrorNumber(err::kBadDim);
  const uint16_t vartop = in.ws.vartop();
  StoreNumber(in, target, NumericValue::Integer(vartop));
  const uint16_t size = uint16_t(EvaluateInteger(in) + 1);
  if (in.ws.vartop() != vartop) StoreNumber(in, target, NumericValue::Integer(in.ws.vartop()));
  ReserveZeroed(in, in.ws.vartop(), size);
}

void DimItem(Interpreter& in) {
  SkipSpaces(in);
  const NameLookup lookup = FindName(in);
  switch (lookup.status) {
    case NameStatus::NotAName:
      RaiseErrorNumber(err::kBadDim);
    case NameStatus::NotFound: {
      const uint16_t name = in.position;
      const ChainMatch m = CreateRecord(in, lookup.match.link, uint16_t(name + 1));
      in.position = m.end;
      if (m.array) {
        DimensionArray(in, name, m.value, m.type);
      } else {
        ReserveByteBlock(in, {m.value, m.type}, false);
      }
      return;
    }
    case NameStatus::Found:
      if (lookup.match.array) {
        // An existing array: its element reference is checked, and a block
        // for an element is refused.
        ReserveByteBlock(in, ArrayElement(in, lookup.match.value, lookup.match.type), true);
      } else {
        ReserveByteBlock(in, {lookup.match.value, lookup.match.type}, false);
      }
      return;
  }
}

}  // namespace

void StatementDim(Interpreter& in) {
  for (;;) {
    DimItem(in);
    if (SkipSpaces(in) != ',') return;
    ++in.position;
  }
}

void StatementClear(Interpreter& in) {
  ClearVariables(in);
  in.ws.SetWord(ws::kDataPointer, TokenLineSearch(in, token::kData, in.ws.page()).position);
}

}  // namespace lum
