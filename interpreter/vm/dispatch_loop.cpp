// The dispatch loop: compiled units run from in.position, one handler per
// instruction, each ending in the jump to the next one's. Per statement one
// store of StatementPosition and the poll point; everything else is what
// the unit's instructions say. Nothing is allocated here.
#include <bit>
#include <cstring>

#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/eval/number_reader.h"
#include "interpreter/eval/random.h"
#include "interpreter/eval/string_slices.h"
#include "interpreter/exec/assignment.h"
#include "interpreter/exec/data_items.h"
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/flow_parts.h"
#include "interpreter/exec/for_frame.h"
#include "interpreter/exec/jumps.h"
#include "interpreter/exec/position_frames.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/saved_variables.h"
#include "interpreter/exec/statements.h"
#include "interpreter/exec/variables.h"
#include "interpreter/core/tokens.h"
#include "interpreter/vm/call_site.h"
#include "interpreter/vm/calls.h"
#include "interpreter/vm/code_store.h"
#include "interpreter/vm/flow_steps.h"
#include "interpreter/vm/maths_kernels.h"
#include "interpreter/eval/functions.h"
#include "interpreter/vm/names.h"
#include "interpreter/vm/resume.h"
#include "interpreter/vm/run_code.h"
#include "interpreter/vm/string_operations.h"
#include "platform/machine/machine.h"

namespace lum {

namespace {

using vm::Instruction;
using vm::Op;

// The machine's poll point (ticks, key events) runs every few statements: a
// key or a tick is still seen within microseconds, and the loop stays cheap.
constexpr uint8_t kStatementsPerPoll = 32;

// True when the machine was polled: its interrupt handlers may have written
// anything, the text of the statement among it.
[[gnu::always_inline]] inline bool PollPoint(Interpreter& in) {
  const uint8_t left = uint8_t(in.poll_countdown - 1);
  in.poll_countdown = left;
  bool polled = false;
  if (left == 0) [[unlikely]] {
    in.poll_countdown = kStatementsPerPoll;
    in.machine.Poll();
    polled = true;
  }
  if (in.escape_flag) [[unlikely]] PollEscape(in);
  return polled;
}

// The Workspace keeps words low byte first, as the host does, so a word at a
// fixed address is moved in one piece.
static_assert(std::endian::native == std::endian::little);
inline void SetFixedWord(uint8_t* base, uint16_t address, uint16_t v) { std::memcpy(base + address, &v, 2); }

using vm::Registers;

// A pending numeric operand: four value bytes, the exponent, the operator code.
constexpr uint16_t kPendingNumberSize = 8;

inline int32_t AsInteger(NumericValue v) { return v.is_integer() ? v.integer() : RealToInteger(v); }

uint16_t ElementAddress(const Registers::Register& a) {
  const uint16_t first = uint16_t(a.header + 1 + 2 * a.dimensions);
  return uint16_t(first + a.index * (a.type == type::kReal ? 5 : 4));
}

// Subscript k of array register `a` is `subscript` (an integer).
[[gnu::always_inline]] inline void TakeSubscript(const Interpreter& in, Registers::Register& a, uint16_t k,
                                                 NumericValue subscript) {
  const uint16_t s = uint16_t(subscript.integer());
  const uint16_t size = in.ws.Word(uint16_t(a.header + 1 + 2 * k));
  a.index = uint16_t(a.index * size + s);
  if (s >= size) RaiseErrorNumber(err::kSubscript);
}

template <class Slot>
Slot& SlotAt(const Instruction* unit, uint32_t cell) {
  return *reinterpret_cast<Slot*>(const_cast<Instruction*>(unit + cell));
}

// The numeric value of the variable at `place` of TypeCode t.
[[gnu::always_inline]] inline NumericValue LoadScalar(Interpreter& in, uint16_t place, uint8_t t) {
  if (place <= 0xFFFB) {
    const uint8_t* p = in.ws.At(place);
    if (t == type::kReal) return LoadNumber5(p);
    uint32_t v;
    std::memcpy(&v, p, 4);
    return NumericValue::Integer(int32_t(v));
  }
  return LoadNumber(in, {place, t});
}

// Parks `v` and operator `code` below the stack top, the room rule first.
// ParkBelow leaves the stack top where it is, for an operator whose right
// operand is read at once: as if it had been parked and taken off again.
[[gnu::always_inline]] inline void ParkBelow(Interpreter& in, NumericValue v, uint8_t code) {
  const int32_t top = int32_t(in.stack_top) - kPendingNumberSize;
  if (!RoomBelow(in, top)) RaiseNoRoom();
  uint8_t* at = in.ws.At(uint16_t(top));
  std::memcpy(at, &v.mantissa, 4);
  at[4] = v.exponent;
  at[5] = code;
}

[[gnu::always_inline]] inline void Park(Interpreter& in, NumericValue v, uint8_t code) {
  uint8_t* at = in.ws.At(ReserveStack(in, kPendingNumberSize));
  std::memcpy(at, &v.mantissa, 4);
  at[4] = v.exponent;
  at[5] = code;
}

// An operator's own routine, its operands taken where the loop keeps them:
// out of line, so that the loop need not pack them into registers.
[[gnu::noinline]] NumericValue OperatorByRoutine(uint8_t code, const NumericValue& a, const NumericValue& b) {
  return kOperatorRoutines[code](a, b);
}

// The line a jump to `number` enters, through `slot`: found by the walk from
// PAGE once per text generation (kept only where the generation vouches for
// every line head the walk passed).
inline uint16_t LineOf(Interpreter& in, vm::LineSlot& slot, uint16_t number) {
  if (slot.generation == in.funnel.text() && slot.number == number) [[likely]] return slot.line;
  const uint16_t line = JumpTarget(in, number);
  slot = {in.funnel.TextGenerationAt(line, 3), line, number, nullptr};
  return line;
}

// The unit for the text at in.position, through `slot`: the kept unit it
// holds while the text generation and the position are the ones it was
// found for (a line end's slot is only ever asked for the one position).
template <bool kOnePosition>
[[gnu::always_inline]] inline const Instruction* UnitThrough(Interpreter& in, vm::LineSlot& slot, vm::CodeStore& store,
                                                           const vm::CodeStore::Run& run) {
  if (slot.unit != nullptr && slot.generation == in.funnel.text() && (kOnePosition || slot.line == in.position))
      [[likely]] {
    return slot.unit;
  }
  const uint32_t epoch = store.epoch();
  const Instruction* unit = store.StatementsAt(in, in.position, run);
  // Kept units thrown away to make room: `slot` went with them.
  if (store.epoch() != epoch) return unit;
  vm::UnitHeader header;
  std::memcpy(&header, unit, sizeof header);
  if (header.region == vm::Region::kText) slot = {header.generation, in.position, 0, unit};
  return unit;
}

// A statement whose factors would nest past the evaluator's bound at this
// depth: the statement at `position`, as the loop would dispatch it, goes
// to its handler, which raises "No room" where the evaluator does. True
// when it was "=", which has returned from the function.
bool StatementByHandler(Interpreter& in, uint16_t position) {
  uint16_t p = position;
  for (uint32_t n = 0; (in.ws.Byte(p) == ' ' || in.ws.Byte(p) == ':') && n < 0x10000; ++n) p = uint16_t(p + 1);
  const uint8_t b = in.ws.Byte(p);
  if (b == '=') {
    in.position = uint16_t(p + 1);
    StatementFunctionReturn(in);
    return true;
  }
  if (b < kFirstStatementToken) {
    in.position = p;
    Assign(in);
    return false;
  }
  p = uint16_t(p + 1);
  for (uint32_t n = 0; in.ws.Byte(p) == ' ' && n < 0x10000; ++n) p = uint16_t(p + 1);
  in.position = p;
  kStatementTable[b - kFirstStatementToken](in);
  return false;
}


}  // namespace

void RunStatements(Interpreter& in) {
  const vm::CodeStore::Run run(in.code);
  vm::VmState state;
  vm::RunCode(in, state, in.code.StatementsAt(in, in.position, run), run);
}

namespace vm {

Left RunCode(Interpreter& in, VmState& state, const Instruction* first, const CodeStore::Run& run,
             const Instruction* from) {
  static void* const kHandlers[] = {
#define LUM_VM_LABEL(name) &&op_##name,
      LUM_VM_INSTRUCTIONS(LUM_VM_LABEL)
#undef LUM_VM_LABEL
  };
  // The same, but each statement's depth checked against the room left:
  // for a loop entered so deep in factors that a statement could reach the
  // evaluator's bound (kept statements nest at most kMostStatementDepth).
  static void* const kDepthCheckedHandlers[] = {
#define LUM_VM_LABEL(name) Op::name == Op::kStatement ? &&op_kStatementDepthChecked : &&op_##name,
      LUM_VM_INSTRUCTIONS(LUM_VM_LABEL)
#undef LUM_VM_LABEL
  };
  // By operator code (arithmetic.h).
  static void* const kOperators[16] = {
      &&operator_and,        &&operator_div,       &&operator_eor,           &&operator_mod,
      &&operator_or,         &&operator_less_equal, &&operator_not_equal,    &&operator_greater_equal,
      &&operator_less,       &&operator_equal,     &&operator_multiply,      &&operator_add,
      &&operator_greater,    &&operator_subtract,  &&operator_power,         &&operator_divide,
  };
  vm::CodeStore& store = in.code;
  uint8_t* const base = in.ws.base();
  const Instruction* unit;
  const Instruction* ip;
  NumericValue acc = state.acc;
  Registers& regs = state.regs;
  // The places live here while the loop runs (a store of part of one read
  // back whole at once would stall), in the state when it is left.
  VariableRef place = regs.place, target = regs.target;
  NumericValue left, right;  // a binary operator's operands
  uint32_t jump_slot;         // a jump's line slot,
  uint16_t jump_number;       // and the number of the line it enters
  // The factor depth a statement may nest to here: in.factor_depth is as it
  // was on entry whenever a statement begins (a call puts it back).
  const int64_t depth_room = int64_t(kMaxFactorDepth) - in.factor_depth;
  void* const* const handlers = depth_room > vm::kMostStatementDepth ? kHandlers : kDepthCheckedHandlers;

#define ENTER(u)                                                  \
  do {                                                            \
    unit = (u);                                                   \
    ip = unit + vm::kHeaderCells;                                 \
  } while (false)
#define NEXT_UNIT()                                  \
  do {                                               \
    ENTER(store.StatementsAt(in, in.position, run)); \
    goto* handlers[size_t(ip->op)];                  \
  } while (false)
#define DISPATCH() goto* handlers[size_t(ip->op)]
// Whether the text the unit was made for has changed since: looked at in
// the header only where something may have changed it.
#define TEXT_CHANGED()                                                        \
  (*reinterpret_cast<const vm::UnitHeader*>(unit)->counter !=                 \
   reinterpret_cast<const vm::UnitHeader*>(unit)->generation)
#define STEP() \
  do {         \
    ++ip;      \
    DISPATCH(); \
  } while (false)
#define I (*ip)
// The loop's own copies back into the state, for whoever takes it on.
#define SAVE_STATE()     \
  do {                   \
    state.acc = acc;     \
    regs.place = place;  \
    regs.target = target; \
  } while (false)

  ENTER(first);
  if (from != nullptr) ip = from;
  DISPATCH();

  // --- statements --------------------------------------------------------------
// The poll may change the text: then it is looked at afresh, past its own
// position and poll point.
#define LUM_STATEMENT_START(at)                                   \
  SetFixedWord(base, ws::kStatementPosition, at);                 \
  if (PollPoint(in) && TEXT_CHANGED()) [[unlikely]] {            \
    ENTER(store.StatementsAt(in, at, run));                       \
  }                                                               \
  ++ip
op_kStatement:
  LUM_STATEMENT_START(I.b);
  DISPATCH();
op_kStatementDepthChecked: {
  const uint16_t at = I.b;
  LUM_STATEMENT_START(at);
  if (ip[-1].c > depth_room) [[unlikely]] {
    if (StatementByHandler(in, at)) return Left::kFunctionReturned;
    NEXT_UNIT();
  }
  DISPATCH();
}
#undef LUM_STATEMENT_START
op_kTextCheck:
  if (TEXT_CHANGED()) [[unlikely]] {
    // Made for text since changed: afresh from here.
    ENTER(store.StatementsAt(in, I.b, run));
    DISPATCH();
  }
  STEP();
op_kLineEnd:
  StartLine(in, base, I.b);
  ENTER(UnitThrough<true>(in, SlotAt<vm::LineSlot>(unit, I.c), store, run));
  DISPATCH();
op_kHandOff:
  in.position = I.b;
  kStatementTable[I.a - kFirstStatementToken](in);
  NEXT_UNIT();
op_kHandOffThen:
  in.position = I.b;
  kStatementTable[I.a - kFirstStatementToken](in);
  if (in.position != I.c) NEXT_UNIT();
  STEP();
op_kAssign:
  in.position = I.b;
  Assign(in);
  NEXT_UNIT();
op_kOther:
  RunOtherStatement(in, I.b, I.a);
  NEXT_UNIT();
op_kFunctionReturn:
  vm::ReturnThrough(in, SlotAt<vm::LineSlot>(unit, I.c), I.b);
  return Left::kFunctionReturned;
op_kYield:
  SAVE_STATE();
  return Left::kYielded;
op_kExpressionEnd:
  in.position = I.b;
  if (I.a) {
    in.result_type = ValueType::String;
  } else {
    in.result_type = ValueType::Number;
    in.number = acc;
  }
  state.acc = acc;
  return Left::kValue;
op_kJumpIfZero:
  if (acc.integer() == 0) {
    ip = unit + vm::kHeaderCells + I.c;
    DISPATCH();
  }
  STEP();
op_kGotoLine:
op_kGotoComputed:
  jump_slot = I.c;
  jump_number = I.op == Op::kGotoLine ? I.b : uint16_t(acc.integer());
enter_line: {
  vm::LineSlot& slot = SlotAt<vm::LineSlot>(unit, jump_slot);
  const uint16_t line = LineOf(in, slot, jump_number);
  EnterLine(in, base, line);
  const Instruction* entered = slot.unit;
  if (entered == nullptr || slot.generation == 0) {
    const uint32_t epoch = store.epoch();
    entered = store.StatementsAt(in, in.position, run);
    vm::UnitHeader header;
    std::memcpy(&header, entered, sizeof header);
    if (header.region == vm::Region::kText && slot.generation != 0 && store.epoch() == epoch) slot.unit = entered;
  }
  ENTER(entered);
  DISPATCH();
}
op_kPushGosub:
  PushPositionFrame(in, FrameTag::Gosub, I.b);
  STEP();
op_kPushFor:
  in.position = uint16_t(I.c);
  PushForFrame(in, target, regs.r[I.a].number, I.b == vm::kNoRegister ? NumericValue::Integer(1) : regs.r[I.b].number);
  STEP();
op_kNext:
  switch (StepTopIntegerLoop(in)) {
    case IntegerStep::Finished: STEP();
    case IntegerStep::Continues: break;
    case IntegerStep::NotWhole:
      if (!TopFrameIs(in, FrameTag::For)) RaiseErrorNumber(err::kNoFor);
      if (StepLoop(in)) {
        DropForFrame(in);
        STEP();
      }
      break;
  }
  ENTER(UnitThrough<false>(in, SlotAt<vm::LineSlot>(unit, I.c), store, run));
  DISPATCH();
op_kFindLoop:
  if (!TopFrameIs(in, FrameTag::For)) RaiseErrorNumber(err::kNoFor);
  FindLoop(in, vm::PlaceOf(in, SlotAt<vm::NameSlot>(unit, I.c), vm::Missing::kCantMatchFor));
  STEP();
op_kReturn:
  if (!PopPositionFrameTagged(in, FrameTag::Gosub, in.position)) [[unlikely]] {
    in.position = I.b;
    RaiseErrorNumber(err::kNoGosub);
  }
  ENTER(UnitThrough<false>(in, SlotAt<vm::LineSlot>(unit, I.c), store, run));
  DISPATCH();
op_kEnd:
  EndProgram(in);
op_kDataItem:
  regs.r[I.b].value = NextDataItem(in);
  STEP();
op_kReadItem:
  ReadDataItem(in, target, uint16_t(regs.r[I.b].value));
  if (TEXT_CHANGED()) [[unlikely]] {
    // The item's FN, or the store itself, rewrote the text: the rest of
    // the list is read as it reads now.
    in.position = uint16_t(I.c);
    ReadRestOfList(in);
    NEXT_UNIT();
  }
  STEP();
op_kRestore: {
  // The search from PAGE, once per text generation.
  vm::LineSlot& slot = SlotAt<vm::LineSlot>(unit, I.c);
  if (slot.generation != in.funnel.text() || slot.generation == 0) {
    const uint16_t pointer = FirstDataPointer(in);
    slot = {in.funnel.TextGenerationAt(pointer), pointer, 0, nullptr};
  }
  SetDataPointer(in, slot.line);
  STEP();
}

  // --- the structured statements' frames (flow_steps.h) ---------------------------
op_kEndproc:
  StatementEndproc(in);
  goto on_through_slot;
op_kEndwhile:
  StatementEndwhile(in);
  goto on_through_slot;
op_kPushRepeat:
  PushPositionFrame(in, FrameTag::Repeat, I.b);
  STEP();
op_kUntilCheck:
  CheckRepeatOnTop(in);
  STEP();
op_kUntil:
  if (acc.integer() != 0) {
    DropStack(in, kPositionFrameSize);
    STEP();
  }
  in.position = TopFramePosition(in);
on_through_slot:
  ENTER(UnitThrough<false>(in, SlotAt<vm::LineSlot>(unit, I.c), store, run));
  DISPATCH();
op_kWhile:
  if (acc.integer() != 0) {
    PushPositionFrame(in, FrameTag::While, uint16_t(I.b - I.a));
    STEP();
  }
  ENTER(vm::UnitAfterFalseWhile(in, SlotAt<vm::LineSlot>(unit, I.c), I.b, run));
  DISPATCH();
op_kReturnValue:
  if (I.a == 0) in.number = acc;
  ReturnFunctionResult(in, I.a ? ValueType::String : ValueType::Number);
  return Left::kFunctionReturned;
op_kLocalCheck:
  CheckLocalAllowed(in);
  STEP();
op_kLocalSave:
  PushSavedVariable(in, place);
  STEP();
op_kLocalClear:
  ClearPlace(in, place);
  if (TEXT_CHANGED()) [[unlikely]] {
    // The place lay in the text: the rest of the list is found as it reads
    // now, and the statement ends where the saving pass found its end.
    in.position = uint16_t(I.c);
    ClearRestOfLocals(in);
    in.position = uint16_t(I.c >> 16);
    NEXT_UNIT();
  }
  STEP();

op_kOn: {
  const int32_t k = acc.integer();
  const vm::OnList& list = SlotAt<vm::OnList>(unit, I.c);
  if (k < 1 || k > I.b) [[unlikely]] {
    in.position = list.after_keyword;
    OnOutOfRange(in);
    NEXT_UNIT();
  }
  if (I.a) PushPositionFrame(in, FrameTag::Gosub, list.statement_end);
  jump_slot = I.c + 2 * uint32_t(k);
  jump_number = SlotAt<vm::LineSlot>(unit, jump_slot).number;
  goto enter_line;
}

  // --- PROC and FN calls (calls.h) -----------------------------------------------
op_kCallEnter: {
  vm::Instruction* site = const_cast<Instruction*>(unit + I.c);
  if (vm::EnterCall(in, site, regs.r[I.a].value) == vm::CallEntered::kCompiled) STEP();
  if (reinterpret_cast<const vm::CallSite*>(site)->keyword == token::kProc) NEXT_UNIT();
  ip += I.b;
  goto function_returned;
}
op_kPushActual:
  vm::PushActual(in, const_cast<Instruction*>(unit + I.c), I.a, I.b != 0, acc);
  STEP();
op_kProcBody: {
  vm::Instruction* site = const_cast<Instruction*>(unit + I.c);
  in.position = vm::AssignActuals(in, site, regs.r[I.a].value);
  ENTER(vm::BodyUnit(in, site, in.position, run));
  DISPATCH();
}
op_kFnBody: {
  vm::Instruction* site = const_cast<Instruction*>(unit + I.c);
  vm::RunFunctionBody(in, site, vm::AssignActuals(in, site, regs.r[I.a].value));
  SkipSpaces(in);
}
function_returned: {
  if (in.result_type == ValueType::Number) acc = in.number;
  // On only where the text goes on: the call's end, the text unchanged, a
  // result of the kind the name asks for; else from there as the text is.
  const vm::CallSite& site = *reinterpret_cast<const vm::CallSite*>(unit + I.c);
  if (reinterpret_cast<const vm::UnitHeader*>(unit)->counter == &vm::kOneUseCounter || TEXT_CHANGED() ||
      in.position != site.end ||
      (in.result_type == ValueType::String) != (site.string != 0)) [[unlikely]] {
    if ((in.result_type == ValueType::String) != (site.string != 0)) store.NoteOtherKind(in, site.name, unit);
    SAVE_STATE();
    ResumeAfterCall(in, state, unit, ip);
    return Left::kValue;
  }
  STEP();
}

  // --- values -------------------------------------------------------------------
op_kConstant:
  acc = NumericValue{I.c, I.a};
  STEP();
op_kResident:
  acc = NumericValue::Integer(int32_t(in.ws.Dword(I.b)));
  STEP();
op_kScalar:
  acc = LoadScalar(in, vm::PlaceOf(in, SlotAt<vm::NameSlot>(unit, I.c), vm::Missing::kNoSuchVariable), I.a);
  STEP();
op_kStringScalar:
  LoadStringVariable(in, vm::PlaceOf(in, SlotAt<vm::NameSlot>(unit, I.c), vm::Missing::kNoSuchVariable));
  STEP();
op_kStringLiteral:
  vm::CopyLiteral(in, I.b, uint16_t(I.c), I.a != 0);
  STEP();
op_kFixedWord:
  acc = NumericValue::Integer(in.ws.Word(I.b));
  STEP();
op_kFixedByte:
  acc = NumericValue::Integer(in.ws.Byte(I.b));
  STEP();
op_kFreeRoom:
  acc = NumericValue::Integer(uint16_t(in.stack_top - in.ws.vartop()));
  STEP();
op_kSegment:
  acc = NumericValue::Integer(in.ws.segment());
  STEP();
op_kClock:
  acc = NumericValue::Integer(int32_t(ReadClock(in)));
  STEP();
op_kRandom:
  acc = I.a ? Rnd(in.ws.At(ws::kRandomState), acc) : Rnd(in.ws.At(ws::kRandomState));
  STEP();

op_kCall:
op_kCallExtension: {
  in.position = I.b;
  const uint32_t nesting = I.c & 0x3FFF;
  in.factor_depth += nesting;
  if (I.op == Op::kCall) {
    kFunctionTable[I.a - kFirstFunctionToken](in);
  } else {
    kExtensionFunctionTable[I.a - kFirstExtensionFunction](in);
  }
  in.factor_depth -= nesting;
  if (in.result_type == ValueType::Number) acc = in.number;
  // A kept unit goes on only where its text does: the position the call
  // was to leave, the text unchanged, a result of the kind it was made for.
  if (reinterpret_cast<const vm::UnitHeader*>(unit)->counter != &vm::kOneUseCounter) {
    const bool string = (I.c & 0x8000) != 0, unknown = (I.c & 0x4000) != 0;
    if (unknown || in.position != uint16_t(I.c >> 16) || TEXT_CHANGED() ||
        (in.result_type == ValueType::String) != string) [[unlikely]] {
      if ((in.result_type == ValueType::String) != string) store.NoteOtherKind(in, I.b, unit);
      SAVE_STATE();
      ResumeAfterCall(in, state, unit, ip);
      return Left::kValue;
    }
  }
  STEP();
}

  // --- operators ------------------------------------------------------------------
op_kPark:
  Park(in, acc, I.a);
  STEP();
op_kBinary:
  left = LoadNumber5(in.ws.At(in.stack_top));
  DropStack(in, kPendingNumberSize);
  right = acc;
  goto* kOperators[I.a & 15];
// The operand is parked as the evaluator parks it, and taken off again
// (its bytes stay below the stack top, as the evaluator leaves them).
op_kParkConstant:
  ParkBelow(in, acc, I.a);
  left = acc;
  right = NumericValue{I.c, uint8_t(I.b)};
  goto* kOperators[I.a & 15];
op_kParkScalar: {
  ParkBelow(in, acc, I.a);
  left = acc;
  right = LoadScalar(in, vm::PlaceOf(in, SlotAt<vm::NameSlot>(unit, I.c), vm::Missing::kNoSuchVariable), uint8_t(I.b));
  goto* kOperators[I.a & 15];
}

  // --- the operators, for left and right: two integers in place, anything
  // else (an overflow, a real) by the operator's own routine -------------------------
#define LUM_INTEGERS() ((left.exponent | right.exponent) == 0)
#define LUM_OTHERWISE(code)                       \
  do {                                            \
    acc = OperatorByRoutine(code, left, right);   \
    STEP();                                       \
  } while (false)
#define LUM_RELATION(code, relation)                                                  \
  if (LUM_INTEGERS()) {                                                              \
    acc = NumericValue::Integer(left.integer() relation right.integer() ? -1 : 0);  \
    STEP();                                                                          \
  }                                                                                  \
  LUM_OTHERWISE(code)
operator_add: {
  int32_t r;
  if (LUM_INTEGERS() && !__builtin_add_overflow(left.integer(), right.integer(), &r)) {
    acc = NumericValue::Integer(r);
    STEP();
  }
  LUM_OTHERWISE(op::kAdd);
}
operator_subtract: {
  int32_t r;
  if (LUM_INTEGERS() && !__builtin_sub_overflow(left.integer(), right.integer(), &r)) {
    acc = NumericValue::Integer(r);
    STEP();
  }
  LUM_OTHERWISE(op::kSubtract);
}
operator_multiply:
  // An integer product whose magnitude is below 2^31; any other is a real.
  if (LUM_INTEGERS()) {
    const int64_t r = int64_t(left.integer()) * right.integer();
    if (r > -int64_t(kSignBit) && r < int64_t(kSignBit)) {
      acc = NumericValue::Integer(int32_t(r));
      STEP();
    }
  }
  LUM_OTHERWISE(op::kMultiply);
operator_less: LUM_RELATION(op::kLess, <);
operator_greater: LUM_RELATION(op::kGreater, >);
operator_equal: LUM_RELATION(op::kEqual, ==);
operator_not_equal: LUM_RELATION(op::kNotEqual, !=);
operator_less_equal: LUM_RELATION(op::kLessEqual, <=);
operator_greater_equal: LUM_RELATION(op::kGreaterEqual, >=);
operator_and:
  if (LUM_INTEGERS()) {
    acc = NumericValue::Integer(left.integer() & right.integer());
    STEP();
  }
  LUM_OTHERWISE(op::kAnd);
operator_or:
  if (LUM_INTEGERS()) {
    acc = NumericValue::Integer(left.integer() | right.integer());
    STEP();
  }
  LUM_OTHERWISE(op::kOr);
operator_eor:
  if (LUM_INTEGERS()) {
    acc = NumericValue::Integer(left.integer() ^ right.integer());
    STEP();
  }
  LUM_OTHERWISE(op::kEor);
operator_div: LUM_OTHERWISE(op::kDiv);
operator_mod: LUM_OTHERWISE(op::kMod);
operator_power: LUM_OTHERWISE(op::kPower);
operator_divide: LUM_OTHERWISE(op::kDivide);
#undef LUM_RELATION
#undef LUM_OTHERWISE
#undef LUM_INTEGERS

op_kNegate:
  acc = Negate(acc);
  STEP();
op_kKernel:
  acc = vm::kMathsKernels[I.c](acc);
  STEP();
op_kNot:
  acc = NumericValue::Integer(~AsInteger(acc));
  STEP();
op_kToInteger:
  if (!acc.is_integer()) acc = NumericValue::Integer(RealToInteger(acc));
  STEP();
op_kRoomCheck:
  CheckEvaluatorRoom(in);
  STEP();
op_kDepthCheck:
  if (in.factor_depth + I.c - 1 >= kMaxFactorDepth) RaiseErrorNumber(err::kNoRoom);
  STEP();

  // --- strings ----------------------------------------------------------------------
op_kPushConcat:
  regs.r[I.b].value = in.string_length;
  PushString(in, in.string_length);
  STEP();
op_kConcat:
  vm::Concatenate(in, uint8_t(regs.r[I.b].value));
  STEP();
op_kPushCompare:
  regs.r[I.b].value = in.string_length;
  vm::PushForComparison(in, I.a);
  STEP();
op_kCompareStrings:
  acc = vm::CompareWithPushed(in, I.a, uint8_t(regs.r[I.b].value));
  STEP();
op_kLength:
  acc = NumericValue::Integer(in.string_length);
  STEP();
op_kAsc:
  acc = NumericValue::Integer(in.string_length == 0 ? -1 : StringAccumulator(in)[0]);
  STEP();
op_kChr:
  StringAccumulator(in)[0] = uint8_t(acc.integer());
  ReturnString(in, 1);
  STEP();
op_kStr:
  vm::Str(in, acc, I.a != 0);
  STEP();
op_kVal:
  acc = ValueOfText(StringAccumulator(in), in.string_length);
  STEP();
op_kPushString:
  PushString(in, in.string_length);
  STEP();
op_kCut:
  vm::Cut(in, I.a, uint8_t(acc.integer()), uint8_t(regs.r[I.b == vm::kNoRegister ? 0 : I.b].value), I.c != 0);
  STEP();
op_kRepeat:
  vm::Repeat(in, uint8_t(regs.r[I.b].value));
  STEP();
op_kSaveCount:
  regs.r[I.b].value = acc.integer();
  STEP();
op_kSaveNumber:
  regs.r[I.b].number = acc;
  STEP();
op_kPopPattern:
  regs.r[I.b].value = PopString(in);
  STEP();
op_kInstr:
  acc = I.a ? vm::Instr(in, uint8_t(regs.r[I.b].value), uint8_t(regs.r[I.c].value))
            : vm::Instr(in, 1, in.string_length);
  STEP();

  // --- places ---------------------------------------------------------------------
op_kPlaceResident:
  place = {I.b, type::kInteger};
  STEP();
op_kPlaceScalar: {
  vm::NameSlot& slot = SlotAt<vm::NameSlot>(unit, I.c);
  place = {vm::PlaceOf(in, slot, I.a ? vm::Missing::kNoSuchVariable : vm::Missing::kMake), slot.type};
  STEP();
}
op_kArrayStart:
op_kArrayTarget: {
  vm::NameSlot& slot = SlotAt<vm::NameSlot>(unit, I.c);
  const uint16_t header =
      vm::PlaceOf(in, slot, I.op == Op::kArrayStart ? vm::Missing::kNoSuchVariable : vm::Missing::kArray);
  const uint8_t dimensions = in.ws.Byte(header);
  if (dimensions == 0) RaiseErrorNumber(err::kArray);
  Registers::Register& array = regs.r[I.a];
  array.header = header;
  array.index = 0;
  array.dimensions = dimensions;
  array.type = slot.type;
  STEP();
}
op_kSubscriptNext:
  if (regs.r[I.a].dimensions <= I.b) RaiseErrorNumber(err::kMissingBracket);
  STEP();
op_kSubscript:
  TakeSubscript(in, regs.r[I.a], I.b, acc);
  STEP();
op_kLastSubscriptLoad:
op_kLastSubscriptPlace: {
  Registers::Register& a = regs.r[I.a];
  TakeSubscript(in, a, I.b, acc);
  if (a.dimensions > I.b + 1) RaiseErrorNumber(err::kMissingComma);
  const uint16_t element = ElementAddress(a);
  if (I.op == Op::kLastSubscriptPlace) {
    place = {element, a.type};
  } else if (type::IsString(a.type)) {
    LoadStringVariable(in, element);
  } else {
    acc = LoadScalar(in, element, a.type);
  }
  STEP();
}
op_kArrayEnd:
  if (regs.r[I.a].dimensions > I.b) RaiseErrorNumber(err::kMissingComma);
  if (I.c == 0) RaiseErrorNumber(err::kMissingBracket);
  STEP();
op_kLoadElement: {
  const Registers::Register& a = regs.r[I.a];
  const uint16_t element = ElementAddress(a);
  if (type::IsString(a.type)) {
    LoadStringVariable(in, element);
  } else {
    acc = LoadScalar(in, element, a.type);
  }
  STEP();
}
op_kElementPlace:
  place = {ElementAddress(regs.r[I.a]), regs.r[I.a].type};
  STEP();
op_kIndirection:
  place = {uint16_t(acc.integer()), I.a};
  STEP();
op_kSuffixBase:
  regs.r[I.b].value = AsInteger(LoadNumber(in, place));
  STEP();
op_kSuffixPlace:
  place = {uint16_t(regs.r[I.b].value + acc.integer()), I.a};
  STEP();
op_kLoadPlace:
  LoadVariable(in, place);
  if (in.result_type == ValueType::Number) acc = in.number;
  STEP();
op_kHoldTarget:
  target = place;
  STEP();
op_kTargetScalar: {
  vm::NameSlot& slot = SlotAt<vm::NameSlot>(unit, I.c);
  target = {vm::PlaceOf(in, slot, vm::Missing::kMake), slot.type};
  STEP();
}

  // --- stores ---------------------------------------------------------------------
op_kStoreNumber:
  StoreNumber(in, target, acc);
  STEP();
op_kStoreString:
  StoreString(in, target);
  STEP();
op_kStoreScalar: {
  // A variable's or an element's own place, found through the chains in a
  // steady workspace: no write here can reach the text or a link or a name.
  const uint16_t address = target.address;
  if (address <= 0xFFFB && (target.type == type::kReal || acc.is_integer())) {
    uint8_t* p = in.ws.At(address);
    std::memcpy(p, &acc.mantissa, 4);
    if (target.type == type::kReal) p[4] = acc.exponent;
  } else {
    StoreNumber(in, target, acc);
  }
  STEP();
}

op_kRaise:
  RaiseErrorNumber(I.a);

#undef SAVE_STATE
#undef I
#undef STEP
#undef DISPATCH
#undef TEXT_CHANGED
#undef NEXT_UNIT
#undef ENTER
}

}  // namespace vm

}  // namespace lum
