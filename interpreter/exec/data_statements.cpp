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
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/item_parser.h"
#include "interpreter/exec/plain_numbers.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/text_scan.h"
#include "interpreter/exec/usual_target.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

// The DATA pointer's word lies well inside the segment.
uint16_t DataPointer(const Interpreter& in) {
  uint16_t pointer;
  std::memcpy(&pointer, in.ws.At(ws::kDataPointer), 2);
  return pointer;
}
void SetDataPointer(Interpreter& in, uint16_t pointer) { std::memcpy(in.ws.At(ws::kDataPointer), &pointer, 2); }

// The byte in front of the next item: the DATA token or a "," is passed; a
// line's end moves on to the next DATA line. (PAGE - 1 is where an empty
// program leaves the pointer.)
uint16_t NextItemPosition(Interpreter& in) {
  const uint16_t pointer = DataPointer(in);
  const uint16_t after = uint16_t(pointer + 1);
  if (in.ws.Byte(pointer) != kCarriageReturn && after != in.ws.page()) return after;
  const TokenLine data = TokenLineSearch(in, token::kData, after);
  if (!data.found) RaiseErrorNumber(err::kOutOfData);
  return uint16_t(data.position + 1);
}

// The usual numeric item: blanks, then at most nine digits that end right
// at the item's "," or the line's end, all well inside the segment. Its
// value is the whole number the evaluator reads from such text, and the
// evaluator would stop at that same end. False (nothing done) for anything
// else, which the evaluator reads.
constexpr uint16_t kLastPlainItem = 0xFFFF - (kMostPlainBlanks + kMostPlainDigits + 1);

[[gnu::always_inline]] inline bool ReadPlainWholeNumber(const uint8_t* base, uint16_t& item, NumericValue& v) {
  if (item > kLastPlainItem) return false;
  const uint8_t* const start = base + item;
  // One digit alone, the commonest item of all.
  if (const unsigned digit = unsigned(start[0]) - '0'; digit <= 9 && (start[1] == ',' || start[1] == kCarriageReturn)) {
    item = uint16_t(item + 1);
    v = NumericValue::Integer(int32_t(digit));
    return true;
  }
  const uint8_t* const first_digit = SkipPlainBlanks(start);
  uint32_t value;
  const uint8_t* const p = ReadPlainDigits(first_digit, value);
  if (p == first_digit || (*p != ',' && *p != kCarriageReturn)) return false;
  item = uint16_t(item + (p - start));
  v = NumericValue::Integer(int32_t(value));
  return true;
}

// Reads one item of any kind into the target; returns the position after
// the item.
[[gnu::noinline]] uint16_t ReadOtherItem(Interpreter& in, VariableRef target, uint16_t item) {
  if (type::IsString(target.type)) {
    in.string_length = ParseItem(in, item);
    StoreString(in, target);
    return item;
  }
  NumericValue v;
  if (ReadPlainWholeNumber(in.ws.base(), item, v)) {
    // The result registers as the evaluator leaves them.
    in.result_type = ValueType::Number;
    in.number = v;
  } else {
    const uint16_t statement = in.position;
    in.position = item;
    v = EvaluateNumeric(in);
    item = in.position;
    in.position = statement;
  }
  StoreNumber(in, target, v);
  return item;
}

// The usual item, a plain whole number into a real place that does not
// wrap, in line; every other item as above (the plain reader has no effect
// when it declines, so asking it twice is harmless).
inline uint16_t ReadItem(Interpreter& in, VariableRef target, uint16_t item) {
  NumericValue v;
  if (target.type != type::kReal || target.address > 0xFFFB || !ReadPlainWholeNumber(in.ws.base(), item, v)) {
    return ReadOtherItem(in, target, item);
  }
  in.result_type = ValueType::Number;
  in.number = v;
  in.funnel.Wrote(target.address, 5);  // an array element's place comes from its header
  StoreNumber5(in.ws.At(target.address), v);
  return item;
}

// READ's items one by one from the next, in general.
[[gnu::noinline]] void ReadItems(Interpreter& in) {
  for (;;) {
    const uint16_t item = NextItemPosition(in);
    SkipSpaces(in);
    const VariableRef target = UsualTargetReference(in);
    SetDataPointer(in, ReadItem(in, target, item));
    if (SkipSpaces(in) != ',') return;
    ++in.position;
  }
}

// The usual first item, read with no call: the next item on the same DATA
// line is a plain whole number, the target the usual one (a blank before
// it is none), a real place that does not wrap. Its effects are those of ReadItems'
// first turn, in the same order: the value stored, the result registers,
// the DATA pointer, the position after the target. False, with nothing
// changed, for anything else.
[[gnu::always_inline]] inline bool ReadUsualItem(Interpreter& in) {
  const uint8_t* const base = in.ws.base();
  const uint16_t pointer = DataPointer(in);
  uint16_t item = uint16_t(pointer + 1);
  if (base[pointer] == kCarriageReturn || item == in.ws.page()) return false;
  VariableRef place;
  uint16_t after;
  NumericValue v;
  if (!FindUsualTarget(in.ws, in.position, place, after) || place.address > 0xFFFB ||
      !ReadPlainWholeNumber(base, item, v)) {
    return false;
  }
  StoreNumber5(in.ws.At(place.address), v);
  in.result_type = ValueType::Number;
  in.number = v;
  SetDataPointer(in, item);
  in.position = after;
  return true;
}

}  // namespace

void StatementRead(Interpreter& in) {
  if (in.ws.Byte(in.position) == '#') {
    InputFromChannel(in);
    return;
  }
  if (!ReadUsualItem(in)) {
    ReadItems(in);
    return;
  }
  if (SkipSpaces(in) != ',') return;
  ++in.position;
  ReadItems(in);
}

void StatementRestore(Interpreter& in) {
  uint16_t from = in.ws.page();
  // AtStatementEnd, in line: RESTORE alone is the usual one.
  if (!IsStatementEnd(SkipSpaces(in))) {
    const LineSearch line = FindLine(in.ws, uint16_t(EvaluateFactorInteger(in)));
    if (!line.found) RaiseErrorNumber(err::kNoSuchLine);
    from = line.position;
  }
  SetDataPointer(in, TokenLineSearch(in, token::kData, from).position);
}

}  // namespace lum
