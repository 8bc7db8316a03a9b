// READ and RESTORE: the DATA pointer walks the items of the DATA lines. DATA
// text is not tokenised, so a numeric item is any expression the evaluator
// reads in plain characters.
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/factor_bytes.h"
#include "interpreter/exec/channel_records.h"
#include "interpreter/exec/data_items.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/item_parser.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

// The DATA pointer's word lies well inside the segment.
uint16_t DataPointer(const Interpreter& in) {
  uint16_t pointer;
  std::memcpy(&pointer, in.ws.At(ws::kDataPointer), 2);
  return pointer;
}

}  // namespace

void SetDataPointer(Interpreter& in, uint16_t pointer) { std::memcpy(in.ws.At(ws::kDataPointer), &pointer, 2); }

// The byte in front of the next item: the DATA token or a "," is passed; a
// line's end moves on to the next DATA line. (PAGE - 1 is where an empty
// program leaves the pointer.)
uint16_t NextDataItem(Interpreter& in) {
  const uint16_t pointer = DataPointer(in);
  const uint16_t after = uint16_t(pointer + 1);
  if (in.ws.Byte(pointer) != kCarriageReturn && after != in.ws.page()) return after;
  const TokenLine data = TokenLineSearch(in, token::kData, after);
  if (!data.found) RaiseErrorNumber(err::kOutOfData);
  return uint16_t(data.position + 1);
}

void ReadDataItem(Interpreter& in, VariableRef target, uint16_t item) {
  if (type::IsString(target.type)) {
    in.string_length = ParseItem(in, item);
    StoreString(in, target);
  } else {
    const uint16_t statement = in.position;
    in.position = item;
    const NumericValue v = EvaluateNumeric(in);
    item = in.position;
    in.position = statement;
    StoreNumber(in, target, v);
  }
  SetDataPointer(in, item);
}

uint16_t FirstDataPointer(const Interpreter& in) { return TokenLineSearch(in, token::kData, in.ws.page()).position; }

void StatementRead(Interpreter& in) {
  if (in.ws.Byte(in.position) == '#') {
    InputFromChannel(in);
    return;
  }
  for (;;) {
    const uint16_t item = NextDataItem(in);
    SkipSpaces(in);
    const VariableRef target = TargetReference(in);
    ReadDataItem(in, target, item);
    if (SkipSpaces(in) != ',') return;
    ++in.position;
  }
}

void StatementRestore(Interpreter& in) {
  // AtStatementEnd, in line: RESTORE alone is the usual one.
  if (IsStatementEnd(SkipSpaces(in))) {
    SetDataPointer(in, FirstDataPointer(in));
    return;
  }
  const LineSearch line = FindLine(in.ws, uint16_t(EvaluateFactorInteger(in)));
  if (!line.found) RaiseErrorNumber(err::kNoSuchLine);
  SetDataPointer(in, TokenLineSearch(in, token::kData, line.position).position);
}

}  // namespace lum
