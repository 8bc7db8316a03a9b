// FOR ... NEXT. The ForFrame, from the stack top: tag; the control
// variable's address; the loop position; the step and the limit (five bytes
// each, memory form); the variable's TypeCode.
#include <bit>
#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/tokens.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/for_frame.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/variables.h"

namespace lum {

namespace {

// Frame words are kept low byte first, as the host keeps them.
static_assert(std::endian::native == std::endian::little);

// A FOR or NEXT target starts with a name or an indirection operator. A
// name is what FindName takes for one (a resident integer, or a byte that
// heads a chain of variables); whether it exists does not matter here, so
// no chain is walked.
bool StartsReference(const Interpreter& in) {
  const uint16_t p = in.position;
  const uint8_t b = in.ws.Byte(p);
  if (b == '?' || b == '!' || b == '$') return true;
  return IsResidentIntegerName(in.ws, p) || chain_walk::kChainHeads[b] != 0;
}

void ExpectByte(Interpreter& in, uint8_t b, uint8_t error) {
  if (SkipSpaces(in) != b) RaiseErrorNumber(error);
  ++in.position;
}

// The address NEXT names, or that of the innermost loop. A name without a
// variable can match no loop.
uint16_t NextTarget(Interpreter& in) {
  if (AtStatementEnd(in)) return in.ws.Word(uint16_t(in.stack_top + for_frame::kAddress));
  const NameLookup lookup = FindName(in);
  if (lookup.status == NameStatus::NotFound) RaiseErrorNumber(err::kCantMatchFor);
  if (lookup.status == NameStatus::NotAName) return TargetReference(in).address;  // ? ! $
  // The name once looked up, as a target reference would resolve it.
  VariableRef place{lookup.match.value, lookup.match.type};
  if (lookup.match.array) place = ArrayElement(in, place.address, place.type);
  // Only a ? or ! after the name can change the place.
  const uint8_t suffix = in.ws.Byte(in.position);
  if (suffix == '?' || suffix == '!') place = ApplyIndirectionSuffix(in, place);
  return place.address;
}


// NEXT by name or list, or any loop the in-place step leaves alone.
[[gnu::noinline]] void StepNamedLoops(Interpreter& in) {
  for (;;) {
    if (!TopFrameIs(in, FrameTag::For)) RaiseErrorNumber(err::kNoFor);
    FindLoop(in, NextTarget(in));
    const uint16_t after = in.position;
    if (!StepLoop(in)) return;
    DropStack(in, for_frame::kSize);
    in.position = after;
    if (SkipSpaces(in) != ',') return;
    ++in.position;
  }
}

}  // namespace

void FindLoop(Interpreter& in, uint16_t address) {
  while (in.ws.Word(uint16_t(in.stack_top + for_frame::kAddress)) != address) {
    DropStack(in, for_frame::kSize);
    if (!TopFrameIs(in, FrameTag::For)) RaiseErrorNumber(err::kCantMatchFor);
  }
}

// The frame lies below the old stack top, so its bytes never wrap: its
// fields are written in place, words low byte first as the host keeps them.
void PushForFrame(Interpreter& in, VariableRef control, NumericValue limit, NumericValue step) {
  uint8_t* frame = in.ws.At(ReserveStack(in, for_frame::kSize));
  const uint16_t tag = uint16_t(FrameTag::For);
  std::memcpy(frame, &tag, 2);
  std::memcpy(frame + for_frame::kAddress, &control.address, 2);
  std::memcpy(frame + for_frame::kLoop, &in.position, 2);
  // Numbers in memory form: the four value bytes, then the exponent.
  std::memcpy(frame + for_frame::kStep, &step.mantissa, 4);
  frame[for_frame::kStep + 4] = step.exponent;
  std::memcpy(frame + for_frame::kLimit, &limit.mantissa, 4);
  frame[for_frame::kLimit + 4] = limit.exponent;
  frame[for_frame::kType] = control.type;
}

// An integer or byte variable is compared by the value it was given (the
// whole integer, not the stored byte).
bool StepLoop(Interpreter& in) {
  const Workspace& ws = in.ws;
  const uint16_t f = in.stack_top;
  const VariableRef control{ws.Word(uint16_t(f + for_frame::kAddress)), ws.Byte(uint16_t(f + for_frame::kType))};
  const NumericValue step = LoadNumber5(ws.At(uint16_t(f + for_frame::kStep)));
  const NumericValue limit = LoadNumber5(ws.At(uint16_t(f + for_frame::kLimit)));
  const IntegerStep whole = StepIntegerLoop(ws, in.funnel, control, step, limit);
  bool finished = whole == IntegerStep::Finished;
  if (whole == IntegerStep::NotWhole) {
    NumericValue sum = ApplyOperator(op::kAdd, LoadNumber(in, control), step);
    if (control.type != type::kReal) sum = NumericValue::Integer(RealToInteger(sum));
    StoreNumber(in, control, sum);
    finished = step.is_negative() ? ApplyOperator(op::kLess, sum, limit).integer() != 0
                                  : ApplyOperator(op::kLess, limit, sum).integer() != 0;
  }
  if (!finished) in.position = ws.Word(uint16_t(f + for_frame::kLoop));
  return finished;
}

void DropForFrame(Interpreter& in) { DropStack(in, for_frame::kSize); }

void StatementFor(Interpreter& in) {
  if (!StartsReference(in)) RaiseErrorNumber(err::kForVariable);
  const VariableRef control = TargetReference(in);
  if (type::IsString(control.type)) RaiseErrorNumber(err::kForVariable);
  ExpectByte(in, '=', err::kMistake);
  StoreNumber(in, control, EvaluateNumeric(in));
  ExpectByte(in, token::kTo, err::kNoTo);
  const NumericValue limit = EvaluateNumeric(in);
  NumericValue step = NumericValue::Integer(1);
  if (in.ws.Byte(in.position) == token::kStep) {
    ++in.position;
    step = EvaluateNumeric(in);
  }
  PushForFrame(in, control, limit, step);
}

void StatementNext(Interpreter& in) {
  if (!IsStatementEnd(in.ws.Byte(in.position)) || StepTopIntegerLoop(in) == IntegerStep::NotWhole) StepNamedLoops(in);
}

}  // namespace lum
