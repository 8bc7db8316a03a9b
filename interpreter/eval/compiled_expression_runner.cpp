// The out-of-line pieces of the runners of compiled expressions (see
// compiled_runner_parts.h): the lookups that leave the short paths, LEN of
// a string variable, and the step loop.
#include "interpreter/eval/compiled_runner_parts.h"

namespace lum::compiled_runs {

[[gnu::noinline]] bool LookUpAgain(const Interpreter& in, const CompiledStep& s, bool array, uint16_t& value) {
  const ChainMatch m = FindExistingName(in, s.address);
  if (!m.found || m.array != array || m.end != s.end || m.type != s.type) return false;
  value = m.value;
  return true;
}

[[gnu::noinline]] bool OtherNamePlace(const Interpreter& in, const CompiledStep& s, bool array, uint16_t& place) {
  if (s.short_tail > 1) {
    const uint8_t* base = in.ws.base();
    uint16_t record;
    std::memcpy(&record, base + s.head, 2);  // a head never wraps
    if (ShortTailPlace(base, record, s, place)) {
      if (generation_check::On()) generation_check::NameFound(in, s.address, place);
      return true;
    }
  }
  return LookUpAgain(in, s, array, place);
}

[[gnu::noinline]] bool StringLengthValue(Interpreter& in, const CompiledStep& s, NumericValue& v) {
  return StringLengthInLine(in, s, v);
}

// The operand of a Combine step other than a constant. Its value is
// copied out of a temporary so that `b` itself never lives in memory.
[[gnu::always_inline]] inline bool ChainOperand(Interpreter& in, const CompiledStep& s, NumericValue& b) {
  switch (s.op) {
    case CompiledOp::CombineResident: b = LoadPlace(in.ws, s.address, type::kInteger); return true;
    case CompiledOp::CombineStringLength: {
      NumericValue length;
      if (!StringLengthValue(in, s, length)) return false;
      b = length;
      return true;
    }
    default:
      if (!ScalarValue(in, s, b)) return false;
      if (s.op == CompiledOp::CombineFunctionOfScalar) b = s.kernel(b);
      return true;
  }
}

// A stack slot left uninitialised: every slot is written before it is read,
// and clearing forty of them would cost more than the expression.
union ValueSlot {
  ValueSlot() {}
  NumericValue v;
};

[[gnu::always_inline]] inline bool StepsInLine(Interpreter& in, const CompiledExpression& e, NumericValue& result,
                                               NumericValue* beneath) {
  const Workspace& ws = in.ws;
  ValueSlot slots[CompiledExpression::kMostSteps + 1];
  NumericValue* const below = &slots[0].v;
  // Index of the value just below the top. The first push puts the empty
  // top in below[0], where nothing reads it.
  int under = -1;
  NumericValue top{};
  // Where the next pending operand is parked: eight bytes lower for each
  // one pending. WithinLimits has made sure the deepest lies above VARTOP,
  // so the place never wraps.
  uint8_t* slot = ws.At(uint16_t(in.stack_top - kPendingNumberSize));
  const CompiledStep* const last = e.steps + e.step_count;
  for (const CompiledStep* step = e.steps; step != last; ++step) {
    const CompiledStep& s = *step;
    // The binary steps end the switch with their two operands here, and
    // share the one copy of the operators after it.
    NumericValue left, right;
    switch (s.op) {
      case CompiledOp::Constant:
        below[++under] = top;
        top = s.value;
        continue;
      case CompiledOp::Resident:
        below[++under] = top;
        top = LoadPlace(ws, s.address, type::kInteger);
        continue;
      case CompiledOp::Scalar: {
        NumericValue v;
        if (!ScalarValue(in, s, v)) return false;
        below[++under] = top;
        top = v;
        continue;
      }
      case CompiledOp::StringLength: {
        NumericValue v;
        if (!StringLengthValue(in, s, v)) return false;
        below[++under] = top;
        top = v;
        continue;
      }
      case CompiledOp::ArrayStart: {
        uint16_t header;
        if (!OtherNamePlace(in, s, true, header) || ws.Byte(header) != s.dimensions) return false;
        below[++under] = top;
        below[++under] = NumericValue::Integer(header);
        top = NumericValue::Integer(0);
        continue;
      }
      case CompiledOp::Subscript: {
        // The subscript on top, the index so far below it, the header below that.
        const uint16_t subscript = uint16_t(AsInteger(top));
        const uint16_t header = uint16_t(below[under - 1].integer());
        const uint16_t size = ws.Word(uint16_t(header + 1 + 2 * s.code));
        top = NumericValue::Integer(uint16_t(uint16_t(below[under].integer()) * size + subscript));
        --under;
        if (subscript >= size) RaiseErrorNumber(err::kSubscript);
        continue;
      }
      case CompiledOp::ArrayElement: {
        const uint16_t index = uint16_t(top.integer());
        const uint16_t header = uint16_t(below[under--].integer());
        const uint16_t first = uint16_t(header + 1 + 2 * s.dimensions);
        top = LoadPlace(ws, uint16_t(first + index * ElementSize(s.type)), s.type);
        continue;
      }
      case CompiledOp::ArrayPlace: {
        const uint16_t index = uint16_t(top.integer());
        const uint16_t header = uint16_t(below[under--].integer());
        const uint16_t first = uint16_t(header + 1 + 2 * s.dimensions);
        top = NumericValue::Integer(uint16_t(first + index * ElementSize(s.type)));
        continue;
      }
      case CompiledOp::Park:
        ParkAt(slot, top, s.code);
        slot -= kPendingNumberSize;
        continue;
      case CompiledOp::Negate:
        top = Negate(top);
        continue;
      case CompiledOp::Function:
        top = s.kernel(top);
        continue;
      case CompiledOp::Binary:
        left = below[under--];
        right = top;
        slot += kPendingNumberSize;
        break;
      case CompiledOp::CombineConstant:
        ParkAt(slot, top, s.code);
        left = top;
        right = s.value;
        break;
      default:
        ParkAt(slot, top, s.code);
        left = top;
        if (!ChainOperand(in, s, right)) return false;
        break;
    }
    top = ApplyOperatorInPlace(s.code, left, right);
  }
  result = top;
  if (beneath != nullptr) *beneath = below[under];
  return true;
}

[[gnu::noinline]] bool RunSteps(Interpreter& in, const CompiledExpression& e, NumericValue& result,
                                NumericValue* beneath) {
  return StepsInLine(in, e, result, beneath);
}

namespace {
[[gnu::always_inline]] inline bool GeneralValueInLine(Interpreter& in, const CompiledExpression& e, NumericValue& v) {
  return WithinLimits(in, e) && StepsInLine(in, e, v, nullptr);
}
}  // namespace

// The step loop in line in the runners of an expression and of an
// assignment to a variable: no call and no frame of its own between them.
CompiledRunner GeneralRunner() { return Run<GeneralValueInLine>; }
CompiledAssigner GeneralAssigner() { return AssignWith<GeneralValueInLine>; }

bool IsCombineChain(const CompiledExpression& e) {
  if (e.step_count < 2 || !IsOperandStep(e.steps[0].op)) return false;
  for (int n = 1; n < e.step_count; ++n) {
    if (!IsCombineStep(e.steps[n].op) && e.steps[n].op != CompiledOp::CombineFunctionOfScalar) return false;
  }
  return true;
}

[[gnu::always_inline]] inline bool CombineChainValue(Interpreter& in, const CompiledExpression& e, NumericValue& result) {
  if (!WithinLimits(in, e)) return false;
  const CompiledStep* s = e.steps;
  NumericValue v;
  switch (s->op) {
    case CompiledOp::Constant: v = s->value; break;
    case CompiledOp::Resident: v = LoadPlace(in.ws, s->address, type::kInteger); break;
    case CompiledOp::StringLength: {
      NumericValue length;
      if (!StringLengthValue(in, *s, length)) return false;
      v = length;
      break;
    }
    default:
      if (!ScalarValue(in, *s, v)) return false;
      break;
  }
  uint8_t* const slot = in.ws.At(uint16_t(in.stack_top - kPendingNumberSize));
  const CompiledStep* const last = e.steps + e.step_count;
  while (++s != last) {
    ParkAt(slot, v, s->code);
    NumericValue b;
    if (s->op == CompiledOp::CombineConstant) {
      // A real operator takes the constant in its real form, taken apart once.
      real::Unpacked r;
      if (v.exponent != 0 && RealOperationInPlace(s->code, real::Unpack(v), s->real_parts, r)) {
        v = real::Close(r);
        continue;
      }
      b = v.exponent != 0 ? s->RealValue() : s->value;
    } else if (!ChainOperand(in, *s, b)) {
      return false;
    }
    v = ApplyOperatorInPlace(s->code, v, b);
  }
  result = v;
  return true;
}

// The chain's loop in line in both of its runners: no call and no frame
// of its own between them.
CompiledRunner CombineChainRunner() { return Run<CombineChainValue>; }
CompiledAssigner CombineChainAssigner() { return AssignWith<CombineChainValue>; }

bool AssignToElement(Interpreter& in, const CompiledStep& target, const CompiledExpression& e) {
  NumericValue v, address;
  if (!WithinLimits(in, e) || !RunSteps(in, e, v, &address)) return false;
  in.number = v;
  in.position = e.end;
  in.funnel.Wrote(uint16_t(address.integer()), ElementSize(target.type));
  Store(in, VariableRef{uint16_t(address.integer()), target.type}, v);
  return true;
}

int ShortElementSubscript(const CompiledExpression& e, CompiledOp element) {
  if (e.steps[0].op != CompiledOp::ArrayStart || e.steps[0].dimensions != 1) return 0;
  for (int n = 1; n <= 2; ++n) {
    if (e.step_count >= n + 3 && IsShortValue(e.steps + 1, n) && e.steps[n + 1].op == CompiledOp::Subscript &&
        e.steps[n + 2].op == element) {
      return n;
    }
  }
  return 0;
}

}  // namespace lum::compiled_runs
