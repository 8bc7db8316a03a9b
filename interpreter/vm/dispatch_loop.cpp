// The dispatch loop: compiled units run from in.position, one handler per
// instruction. Per statement one store of StatementPosition and the poll
// point; everything else is what the unit's instructions say. Nothing is
// allocated here.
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
#include "interpreter/exec/dispatch_tables.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/for_frame.h"
#include "interpreter/exec/jumps.h"
#include "interpreter/exec/position_frames.h"
#include "interpreter/exec/program_stack.h"
#include "interpreter/exec/variables.h"
#include "interpreter/vm/code_store.h"
#include "interpreter/vm/maths_kernels.h"
#include "interpreter/vm/names.h"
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
inline bool PollPoint(Interpreter& in) {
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

// What one statement's instructions hold between them.
struct Registers {
  VariableRef place{};   // the place just found (an indirection's, an element's)
  VariableRef target{};  // where the statement's store goes
  struct Register {
    NumericValue number;  // a FOR limit or step
    int32_t value;        // a count, a start, a length, a base
    uint16_t header;      // an array's
    uint16_t index;       // its element's index so far
    uint8_t dimensions;
    uint8_t type;
  } r[vm::kRegisters];
};

// A pending numeric operand: four value bytes, the exponent, the operator code.
constexpr uint16_t kPendingNumberSize = 8;

inline int32_t AsInteger(NumericValue v) { return v.is_integer() ? v.integer() : RealToInteger(v); }

uint16_t ElementAddress(const Registers::Register& a) {
  const uint16_t first = uint16_t(a.header + 1 + 2 * a.dimensions);
  return uint16_t(first + a.index * (a.type == type::kReal ? 5 : 4));
}

// A string literal's text, the doubled quotes in it made single.
void CopyLiteral(Interpreter& in, const Instruction& i) {
  const uint8_t* text = in.ws.base();
  uint8_t* out = StringAccumulator(in);
  unsigned length = 0;
  for (uint16_t p = i.b, end = uint16_t(i.b + i.c); p != end; p = uint16_t(p + 1)) {
    out[length++] = text[p];
    if (i.a && text[p] == '"') p = uint16_t(p + 1);
  }
  ReturnString(in, uint8_t(length));
}

void ReturnSlice(Interpreter& in, Slice slice) {
  uint8_t* text = StringAccumulator(in);
  if (slice.offset != 0) std::memmove(text, text + slice.offset, slice.length);
  ReturnString(in, slice.length);
}

int CompareBytes(const uint8_t* a, uint8_t la, const uint8_t* b, uint8_t lb) {
  const uint8_t n = la < lb ? la : lb;
  for (uint8_t k = 0; k < n; ++k) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  return la == lb ? 0 : la < lb ? -1 : 1;
}

bool RelationHolds(uint8_t code, int order) {
  switch (code) {
    case relation::kLess: return order < 0;
    case relation::kEqual: return order == 0;
    case relation::kGreater: return order > 0;
    case relation::kLessEqual: return order <= 0;
    case relation::kNotEqual: return order != 0;
    default: return order >= 0;
  }
}

// The line a jump to `number` enters, through `slot`: found by the walk from
// PAGE once per text generation (kept only where the generation vouches for
// every line head the walk passed).
inline uint16_t LineOf(Interpreter& in, vm::LineSlot& slot, uint16_t number) {
  if (slot.generation == in.funnel.text() && slot.number == number) [[likely]] return slot.line;
  const uint16_t line = JumpTarget(in, number);
  const uint32_t generation = in.funnel.TextGenerationAt(line, 3);
  slot = {generation, line, number, nullptr};
  return line;
}

}  // namespace

void RunStatements(Interpreter& in) {
  vm::CodeStore& store = in.code;
  const vm::CodeStore::Run run(store);
  uint8_t* const base = in.ws.base();
  const Instruction* unit = store.StatementsAt(in, in.position, run);
  const Instruction* ip = unit + 1;
  NumericValue acc{};
  Registers regs;
  for (;;) {
    const Instruction& i = *ip;
    switch (i.op) {
      // --- statements -------------------------------------------------------
      case Op::kStatement: {
        vm::UnitHeader header;
        std::memcpy(&header, unit, sizeof header);
        const uint32_t now = header.region == vm::Region::kText        ? in.funnel.text()
                             : header.region == vm::Region::kImmediate ? in.funnel.immediate()
                                                                       : header.generation;
        if (now != header.generation) break;  // made for text since changed: afresh from here
        SetFixedWord(base, ws::kStatementPosition, i.b);
        if (PollPoint(in)) {
          // The poll may have changed the text: looked at afresh, past its
          // own position and poll point.
          unit = store.StatementsAt(in, i.b, run);
          ip = unit + 2;
          continue;
        }
        ++ip;
        continue;
      }
      case Op::kLineEnd:
        StartLine(in, base, i.b);
        goto next_unit;
      case Op::kHandOff:
        in.position = i.b;
        kStatementTable[i.a - kFirstStatementToken](in);
        goto next_unit;
      case Op::kAssign:
        in.position = i.b;
        Assign(in);
        goto next_unit;
      case Op::kOther:
        RunOtherStatement(in, i.b, i.a);
        goto next_unit;
      case Op::kFunctionReturn:
        in.position = i.b;
        StatementFunctionReturn(in);
        return;
      case Op::kHandOffThen:
        in.position = i.b;
        kStatementTable[i.a - kFirstStatementToken](in);
        if (in.position != i.c) goto next_unit;
        ++ip;
        continue;
      case Op::kJumpIfZero:
        ip = acc.integer() == 0 ? unit + 1 + i.c : ip + 1;
        continue;
      case Op::kGotoLine:
      case Op::kGotoComputed: {
        vm::LineSlot& slot = *reinterpret_cast<vm::LineSlot*>(const_cast<Instruction*>(unit + i.c));
        const uint16_t line = LineOf(in, slot, i.op == Op::kGotoLine ? i.b : uint16_t(acc.integer()));
        EnterLine(in, base, line);
        const vm::Instruction* target = slot.unit;
        if (target == nullptr || slot.generation == 0) {
          target = store.StatementsAt(in, in.position, run);
          vm::UnitHeader header;
          std::memcpy(&header, target, sizeof header);
          if (header.region == vm::Region::kText && slot.generation != 0) slot.unit = target;
        }
        unit = target;
        ip = unit + 1;
        continue;
      }
      case Op::kPushGosub: PushPositionFrame(in, FrameTag::Gosub, i.b); break;
      case Op::kPushFor:
        in.position = uint16_t(i.c);
        PushForFrame(in, regs.target, regs.r[i.a].number,
                     i.b == vm::kNoRegister ? NumericValue::Integer(1) : regs.r[i.b].number);
        break;
      case Op::kEnd: EndProgram(in);
      case Op::kDepthGuard:
        if (in.factor_depth + i.c > kMaxFactorDepth) {
          in.position = i.b;
          if (i.a == 0) {
            Assign(in);
          } else {
            kStatementTable[i.a - kFirstStatementToken](in);
          }
          goto next_unit;
        }
        ++ip;
        continue;

      // --- values -------------------------------------------------------------
      case Op::kConstant: acc = NumericValue{i.c, i.a}; break;
      case Op::kResident: acc = NumericValue::Integer(int32_t(in.ws.Dword(i.b))); break;
      case Op::kScalar: {
        const uint16_t place = vm::PlaceOf(in, *reinterpret_cast<vm::NameSlot*>(const_cast<Instruction*>(unit + i.c)),
                                           vm::Missing::kNoSuchVariable);
        acc = i.a == type::kReal && place <= 0xFFFB ? LoadNumber5(base + place) : LoadNumber(in, {place, i.a});
        break;
      }
      case Op::kStringScalar:
        LoadStringVariable(in, vm::PlaceOf(in, *reinterpret_cast<vm::NameSlot*>(const_cast<Instruction*>(unit + i.c)),
                                           vm::Missing::kNoSuchVariable));
        break;
      case Op::kStringLiteral: CopyLiteral(in, i); break;
      case Op::kFixedWord: acc = NumericValue::Integer(in.ws.Word(i.b)); break;
      case Op::kFixedByte: acc = NumericValue::Integer(in.ws.Byte(i.b)); break;
      case Op::kFreeRoom: acc = NumericValue::Integer(uint16_t(in.stack_top - in.ws.vartop())); break;
      case Op::kSegment: acc = NumericValue::Integer(in.ws.segment()); break;
      case Op::kClock: acc = NumericValue::Integer(int32_t(ReadClock(in))); break;
      case Op::kRandom:
        acc = i.a ? Rnd(in.ws.At(ws::kRandomState), acc) : Rnd(in.ws.At(ws::kRandomState));
        break;

      // --- operators ------------------------------------------------------------
      case Op::kPark: {
        uint8_t* at = in.ws.At(ReserveStack(in, kPendingNumberSize));
        StoreNumber5(at, acc);
        at[5] = i.a;
        break;
      }
      case Op::kBinary: {
        const NumericValue left = LoadNumber5(in.ws.At(in.stack_top));
        DropStack(in, kPendingNumberSize);
        acc = ApplyOperator(i.a, left, acc);
        break;
      }
      case Op::kNegate: acc = Negate(acc); break;
      case Op::kKernel: acc = vm::kMathsKernels[i.c](acc); break;
      case Op::kNot: acc = NumericValue::Integer(~AsInteger(acc)); break;
      case Op::kToInteger:
        if (!acc.is_integer()) acc = NumericValue::Integer(RealToInteger(acc));
        break;
      case Op::kRoomCheck: CheckEvaluatorRoom(in); break;

      // --- strings ------------------------------------------------------------------
      case Op::kPushConcat:
        regs.r[i.b].value = in.string_length;
        PushString(in, in.string_length);
        break;
      case Op::kConcat: {
        const uint8_t left = uint8_t(regs.r[i.b].value), right = in.string_length;
        if (left + right > 255) RaiseErrorNumber(err::kStringTooLong);
        uint8_t* text = StringAccumulator(in);
        std::memmove(text + left, text, right);
        std::memmove(text, in.ws.At(uint16_t(in.stack_top + 2)), left);
        DropStack(in, uint16_t(left + 2));
        in.string_length = uint8_t(left + right);
        break;
      }
      case Op::kPushCompare: {
        const uint8_t left = in.string_length;
        regs.r[i.b].value = left;
        CheckEvaluatorRoom(in);
        PushString(in, left);
        in.ws.SetByte(uint16_t(in.stack_top + 1), i.a);
        CheckEvaluatorRoom(in);
        break;
      }
      case Op::kCompareStrings: {
        const uint8_t left = uint8_t(regs.r[i.b].value);
        const int order = CompareBytes(in.ws.At(uint16_t(in.stack_top + 2)), left, StringAccumulator(in), in.string_length);
        DropStack(in, uint16_t(left + 2));
        acc = NumericValue::Integer(RelationHolds(i.a, order) ? -1 : 0);
        break;
      }
      case Op::kLength: acc = NumericValue::Integer(in.string_length); break;
      case Op::kAsc: acc = NumericValue::Integer(in.string_length == 0 ? -1 : StringAccumulator(in)[0]); break;
      case Op::kChr:
        StringAccumulator(in)[0] = uint8_t(acc.integer());
        ReturnString(in, 1);
        break;
      case Op::kStr:
        if (i.a) {
          ReturnString(in, uint8_t(FormatHex(uint32_t(acc.integer()), StringAccumulator(in))));
        } else {
          const uint32_t format = StrFormatWord(in.ws.Dword(ws::kAtPercent), in.ws.Dword(ws::kStrFormat));
          ReturnString(in, uint8_t(FormatNumber(acc, format, StringAccumulator(in))));
        }
        break;
      case Op::kVal: acc = ValueOfText(StringAccumulator(in), in.string_length); break;
      case Op::kPushString: PushString(in, in.string_length); break;
      case Op::kSaveCount: regs.r[i.b].value = acc.integer(); break;
      case Op::kSaveNumber: regs.r[i.b].number = acc; break;
      case Op::kCut: {
        const uint8_t count = uint8_t(acc.integer());
        const uint8_t start = uint8_t(regs.r[i.b].value);
        const uint8_t length = PopString(in);
        if (i.c == 0) RaiseErrorNumber(err::kMissingBracket);
        switch (i.a) {
          case 0: ReturnSlice(in, LeftSlice(length, count)); break;
          case 1: ReturnSlice(in, RightSlice(length, count)); break;
          case 2: ReturnSlice(in, MidSlice(length, start)); break;
          default: ReturnSlice(in, MidSlice(length, start, count)); break;
        }
        break;
      }
      case Op::kRepeat: {
        const uint8_t times = uint8_t(regs.r[i.b].value);
        const unsigned unit_length = in.string_length;
        if (times == 0 || unit_length == 0) {
          ReturnString(in, 0);
          break;
        }
        if (unit_length * times > 255) RaiseErrorNumber(err::kStringTooLong);
        uint8_t* text = StringAccumulator(in);
        for (unsigned k = 1; k < times; ++k) std::memcpy(text + k * unit_length, text, unit_length);
        ReturnString(in, uint8_t(unit_length * times));
        break;
      }
      case Op::kPopPattern: regs.r[i.b].value = PopString(in); break;
      case Op::kInstr: {
        const uint8_t start = i.a ? uint8_t(regs.r[i.b].value) : 1;
        const uint8_t pattern_length = i.a ? uint8_t(regs.r[i.c].value) : in.string_length;
        uint8_t pattern[255];
        std::memcpy(pattern, StringAccumulator(in), pattern_length);
        const uint8_t text_length = PopString(in);
        acc = NumericValue::Integer(InstrPosition(StringAccumulator(in), text_length, pattern, pattern_length, start));
        break;
      }

      // --- places ---------------------------------------------------------------------
      case Op::kPlaceResident: regs.place = {i.b, type::kInteger}; break;
      case Op::kPlaceScalar: {
        vm::NameSlot& slot = *reinterpret_cast<vm::NameSlot*>(const_cast<Instruction*>(unit + i.c));
        regs.place = {vm::PlaceOf(in, slot, i.a ? vm::Missing::kNoSuchVariable : vm::Missing::kMake), slot.type};
        break;
      }
      case Op::kArrayStart:
      case Op::kArrayTarget: {
        vm::NameSlot& slot = *reinterpret_cast<vm::NameSlot*>(const_cast<Instruction*>(unit + i.c));
        const uint16_t header =
            vm::PlaceOf(in, slot, i.op == Op::kArrayStart ? vm::Missing::kNoSuchVariable : vm::Missing::kArray);
        const uint8_t dimensions = in.ws.Byte(header);
        if (dimensions == 0) RaiseErrorNumber(err::kArray);
        regs.r[i.a] = {{}, 0, header, 0, dimensions, slot.type};
        break;
      }
      case Op::kSubscriptNext:
        if (regs.r[i.a].dimensions <= i.b) RaiseErrorNumber(err::kMissingBracket);
        break;
      case Op::kSubscript: {
        Registers::Register& a = regs.r[i.a];
        const uint16_t subscript = uint16_t(acc.integer());
        const uint16_t size = in.ws.Word(uint16_t(a.header + 1 + 2 * i.b));
        a.index = uint16_t(a.index * size + subscript);
        if (subscript >= size) RaiseErrorNumber(err::kSubscript);
        break;
      }
      case Op::kArrayEnd:
        if (regs.r[i.a].dimensions > i.b) RaiseErrorNumber(err::kMissingComma);
        if (i.c == 0) RaiseErrorNumber(err::kMissingBracket);
        break;
      case Op::kLoadElement: {
        const Registers::Register& a = regs.r[i.a];
        const VariableRef element{ElementAddress(a), a.type};
        if (type::IsString(a.type)) {
          LoadStringVariable(in, element.address);
        } else {
          acc = LoadNumber(in, element);
        }
        break;
      }
      case Op::kElementPlace: regs.place = {ElementAddress(regs.r[i.a]), regs.r[i.a].type}; break;
      case Op::kIndirection: regs.place = {uint16_t(acc.integer()), i.a}; break;
      case Op::kSuffixBase: regs.r[i.b].value = AsInteger(LoadNumber(in, regs.place)); break;
      case Op::kSuffixPlace: regs.place = {uint16_t(regs.r[i.b].value + acc.integer()), i.a}; break;
      case Op::kLoadPlace:
        LoadVariable(in, regs.place);
        if (in.result_type == ValueType::Number) acc = in.number;
        break;
      case Op::kHoldTarget: regs.target = regs.place; break;

      // --- stores ---------------------------------------------------------------------
      case Op::kStoreNumber:
        in.result_type = ValueType::Number;
        in.number = acc;
        StoreNumber(in, regs.target, acc);
        break;
      case Op::kStoreString: StoreString(in, regs.target); break;

      case Op::kRaise: RaiseErrorNumber(i.a);
    }
    // The instructions that fall through go on with the next one; kStatement
    // breaks out to here only for a unit made afresh.
    if (i.op != Op::kStatement) {
      ++ip;
      continue;
    }
    unit = store.StatementsAt(in, i.b, run);
    ip = unit + 1;
    continue;
  next_unit:
    unit = store.StatementsAt(in, in.position, run);
    ip = unit + 1;
  }
}

}  // namespace lum
