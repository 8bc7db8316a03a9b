// Which runner carries out a compiled expression or assignment: the one
// made for its shape, its operator and its target, chosen once when it is
// compiled.
#include "interpreter/eval/compiled_inline_runners.h"

namespace lum::compiled_runs {

namespace {

// The runner a Choice makes for one of the operators IntegerInPlace does
// in place (Choice::For<code>), or for any other (Choice::Other).
template <class Choice>
auto ForInPlaceOperator(const Choice& choice, uint8_t code) {
  switch (code) {
    case op::kAdd: return choice.template For<op::kAdd>();
    case op::kSubtract: return choice.template For<op::kSubtract>();
    case op::kLess: return choice.template For<op::kLess>();
    case op::kGreater: return choice.template For<op::kGreater>();
    case op::kEqual: return choice.template For<op::kEqual>();
    case op::kNotEqual: return choice.template For<op::kNotEqual>();
    case op::kLessEqual: return choice.template For<op::kLessEqual>();
    case op::kGreaterEqual: return choice.template For<op::kGreaterEqual>();
    default: return choice.Other();
  }
}

template <class Choice>
auto ForInPlaceOperator(uint8_t code) {
  return ForInPlaceOperator(Choice{}, code);
}

// "element op constant" with an integer constant, made for the kind of
// the subscript's step, the element's type and the array name's short tail.
struct ElementWithConstant {
  CompiledOp subscript;
  uint8_t type;
  uint8_t short_tail;

  template <int kCode, CompiledOp kSubscriptKind>
  CompiledRunner ForKind() const {
    const bool real = type == type::kReal;
    if (short_tail == 2) {
      return real ? RunElementWithConstant<kCode, kSubscriptKind, type::kReal, 2>
                  : RunElementWithConstant<kCode, kSubscriptKind, type::kInteger, 2>;
    }
    if (short_tail == 3) {
      return real ? RunElementWithConstant<kCode, kSubscriptKind, type::kReal, 3>
                  : RunElementWithConstant<kCode, kSubscriptKind, type::kInteger, 3>;
    }
    return Other();
  }
  template <int kCode>
  CompiledRunner For() const {
    switch (subscript) {
      case CompiledOp::Scalar: return ForKind<kCode, CompiledOp::Scalar>();
      case CompiledOp::Constant: return ForKind<kCode, CompiledOp::Constant>();
      case CompiledOp::Resident: return ForKind<kCode, CompiledOp::Resident>();
      default: return Other();
    }
  }
  static CompiledRunner Other() { return Run<ShortElementValue<1, true>>; }
};

// "element = operand" in line for the kinds of the subscript's first step
// and of the value, and the operator of a two-step subscript; the
// short-element runner for other kinds.
// What else the runner is made for: the value's kind, the element's type
// and the array name's short tail.
struct ElementShape {
  CompiledOp value;
  uint8_t type;
  uint8_t short_tail;
};

template <int kSubscript, CompiledOp kSubscriptKind, int kSubscriptCode, CompiledOp kValueKind>
CompiledAssigner OperandToElementAssigner(const ElementShape& shape) {
  const bool real = shape.type == type::kReal;
  if (shape.short_tail == 2) {
    return real ? AssignOperandToElement<kSubscript, kSubscriptKind, kSubscriptCode, kValueKind, type::kReal, 2>
                : AssignOperandToElement<kSubscript, kSubscriptKind, kSubscriptCode, kValueKind, type::kInteger, 2>;
  }
  if (shape.short_tail == 3) {
    return real ? AssignOperandToElement<kSubscript, kSubscriptKind, kSubscriptCode, kValueKind, type::kReal, 3>
                : AssignOperandToElement<kSubscript, kSubscriptKind, kSubscriptCode, kValueKind, type::kInteger, 3>;
  }
  return AssignToShortElement<kSubscript, 1>;
}

template <int kSubscript, CompiledOp kSubscriptKind, int kSubscriptCode>
CompiledAssigner OperandToElementAssigner(const ElementShape& shape) {
  switch (shape.value) {
    case CompiledOp::Constant:
      return OperandToElementAssigner<kSubscript, kSubscriptKind, kSubscriptCode, CompiledOp::Constant>(shape);
    case CompiledOp::Resident:
      return OperandToElementAssigner<kSubscript, kSubscriptKind, kSubscriptCode, CompiledOp::Resident>(shape);
    case CompiledOp::Scalar:
      return OperandToElementAssigner<kSubscript, kSubscriptKind, kSubscriptCode, CompiledOp::Scalar>(shape);
    default: return AssignToShortElement<kSubscript, 1>;
  }
}

template <CompiledOp kSubscriptKind>
struct OperandToElement {
  ElementShape shape;
  template <int kCode>
  CompiledAssigner For() const { return OperandToElementAssigner<2, kSubscriptKind, kCode>(shape); }
  CompiledAssigner Other() const { return AssignToShortElement<2, 1>; }
};

// A two-step subscript's runner is made for its operator, for those that
// SubscriptOperatorInPlace does, and only with an integer constant; a
// one-step subscript has none.
template <int kSubscript, CompiledOp kSubscriptKind>
CompiledAssigner OperandToElementAssigner(const CompiledExpression& e, const ElementShape& shape) {
  if constexpr (kSubscript == 1) {
    return OperandToElementAssigner<1, kSubscriptKind, kAnyOperator>(shape);
  } else {
    const CompiledStep& right = e.steps[2];
    if (right.op != CompiledOp::CombineConstant || right.value.exponent != 0) return AssignToShortElement<2, 1>;
    // A zero divisor is left to the routine, which reports it.
    if ((right.code == op::kMod || right.code == op::kDiv) && right.value.integer() == 0) {
      return AssignToShortElement<2, 1>;
    }
    const OperandToElement<kSubscriptKind> choice{shape};
    switch (right.code) {
      case op::kMod: return choice.template For<op::kMod>();
      case op::kDiv: return choice.template For<op::kDiv>();
      case op::kMultiply: return choice.template For<op::kMultiply>();
      default: return ForInPlaceOperator(choice, right.code);
    }
  }
}

// Whether an operand step is one the in-line runners read: a Scalar
// step only for a lone letter (any other name they would always hand on).
bool ReadInLine(const CompiledStep& s) {
  return s.op != CompiledOp::Scalar || s.short_tail == 1;
}

template <int kSubscript>
CompiledAssigner OperandToElementAssigner(const CompiledExpression& e, uint8_t type) {
  if (!ReadInLine(e.steps[1]) || !ReadInLine(e.steps[kSubscript + 3])) return AssignToShortElement<kSubscript, 1>;
  const ElementShape shape{e.steps[kSubscript + 3].op, type, e.steps[0].short_tail};
  switch (e.steps[1].op) {
    case CompiledOp::Constant: return OperandToElementAssigner<kSubscript, CompiledOp::Constant>(e, shape);
    case CompiledOp::Resident: return OperandToElementAssigner<kSubscript, CompiledOp::Resident>(e, shape);
    case CompiledOp::Scalar: return OperandToElementAssigner<kSubscript, CompiledOp::Scalar>(e, shape);
    default: return AssignToShortElement<kSubscript, 1>;
  }
}

CompiledAssigner ElementAssigner(const CompiledExpression& e, uint8_t type) {
  const int subscript = ShortElementSubscript(e, CompiledOp::ArrayPlace);
  const int value = subscript == 0 ? 0 : e.step_count - (subscript + 3);
  if (subscript == 0 || !IsShortValue(e.steps + subscript + 3, value)) return AssignToElement;
  if (subscript == 1) return value == 1 ? OperandToElementAssigner<1>(e, type) : AssignToShortElement<1, 2>;
  return value == 1 ? OperandToElementAssigner<2>(e, type) : AssignToShortElement<2, 2>;
}

bool AssignsToItsFirstOperand(const CompiledStep& target, const CompiledExpression& e) {
  const CompiledStep& left = e.steps[0];
  return e.shape == CompiledShape::Pair && target.op == CompiledOp::Scalar && target.short_tail == 1 &&
         left.op == CompiledOp::Scalar && left.short_tail == 1 && left.head == target.head;
}

CompiledAssigner SelfAssigner(const CompiledStep& right) {
  switch (right.op) {
    case CompiledOp::CombineConstant:
      switch (right.code) {
        case op::kAdd: return AssignIntegerToItsFirstOperand<op::kAdd>;
        case op::kSubtract: return AssignIntegerToItsFirstOperand<op::kSubtract>;
        default: return AssignToItsFirstOperand<CompiledOp::CombineConstant, kAnyOperator>;
      }
    case CompiledOp::CombineResident: return AssignToItsFirstOperand<CompiledOp::CombineResident, kAnyOperator>;
    case CompiledOp::CombineStringLength:
      if (right.code == op::kAdd) return AssignToItsFirstOperand<CompiledOp::CombineStringLength, op::kAdd>;
      return AssignToItsFirstOperand<CompiledOp::CombineStringLength, kAnyOperator>;
    default:
      if (right.code == op::kAdd) return AssignIntegerVariableToItsFirstOperand<op::kAdd>;
      if (right.code == op::kSubtract) return AssignIntegerVariableToItsFirstOperand<op::kSubtract>;
      return AssignToItsFirstOperand<CompiledOp::CombineScalar, kAnyOperator>;
  }
}

struct Runners {
  CompiledRunner run;
  CompiledAssigner assign;
};

template <ValueOf kValue>
constexpr Runners RunnersOf() {
  return {Run<kValue>, AssignWith<kValue>};
}

// "variable op constant" with the operators of loops and their tests
// fixed in the runner.
template <CompiledOp kLeft>
struct ConstantPair {
  template <int kCode>
  static Runners For() {
    return {RunIntegerPair<kLeft, kCode>, AssignWith<PairValue<kLeft, CompiledOp::CombineConstant, kCode>>};
  }
  static Runners Other() { return RunnersOf<PairValue<kLeft, CompiledOp::CombineConstant, kAnyOperator>>(); }
};

// "LEN(A$) op constant" with the same operators fixed in the runner, and
// "variable op constant" where RunIntegerPair does not fit.
template <CompiledOp kLeft>
struct FixedOperatorPair {
  template <int kCode>
  static Runners For() { return RunnersOf<PairValue<kLeft, CompiledOp::CombineConstant, kCode>>(); }
  static Runners Other() { return RunnersOf<PairValue<kLeft, CompiledOp::CombineConstant, kAnyOperator>>(); }
};

// Whether RunIntegerPair can be chosen for "left op constant": its
// constant an integer and, for a variable, the variable a lone letter
// (both fixed by the text the entry keeps); else the full runner.
bool IntegerPairFits(const CompiledStep& left, const CompiledStep& right) {
  return right.value.exponent == 0 && ReadInLine(left);
}

template <CompiledOp kLeft>
Runners PairRunners(const CompiledStep& left, const CompiledStep& right) {
  switch (right.op) {
    case CompiledOp::CombineConstant:
      if constexpr (kLeft == CompiledOp::Scalar || kLeft == CompiledOp::Resident) {
        if (IntegerPairFits(left, right)) return ForInPlaceOperator<ConstantPair<kLeft>>(right.code);
        return ForInPlaceOperator<FixedOperatorPair<kLeft>>(right.code);
      }
      if constexpr (kLeft == CompiledOp::StringLength) return ForInPlaceOperator<FixedOperatorPair<kLeft>>(right.code);
      return RunnersOf<PairValue<kLeft, CompiledOp::CombineConstant, kAnyOperator>>();
    case CompiledOp::CombineResident: return RunnersOf<PairValue<kLeft, CompiledOp::CombineResident, kAnyOperator>>();
    case CompiledOp::CombineStringLength:
      return RunnersOf<PairValue<kLeft, CompiledOp::CombineStringLength, kAnyOperator>>();
    default: return RunnersOf<PairValue<kLeft, CompiledOp::CombineScalar, kAnyOperator>>();
  }
}

// "x op y op2 z" made for the kinds of the commonest case, "constant or
// variable op variable op2 constant" (65+I MOD 26); the general form for others.
template <CompiledOp kFirst>
Runners OperandAndPairRunners(const CompiledExpression& e) {
  if (e.steps[2].op == CompiledOp::Scalar && e.steps[3].op == CompiledOp::CombineConstant) {
    return RunnersOf<OperandAndPairValue<kFirst, CompiledOp::Scalar, CompiledOp::CombineConstant>>();
  }
  return RunnersOf<OperandAndPairValue<kAnyKind, kAnyKind, kAnyKind>>();
}

Runners OperandAndPairRunners(const CompiledExpression& e) {
  switch (e.steps[0].op) {
    case CompiledOp::Constant: return OperandAndPairRunners<CompiledOp::Constant>(e);
    case CompiledOp::Scalar: return OperandAndPairRunners<CompiledOp::Scalar>(e);
    default: return RunnersOf<OperandAndPairValue<kAnyKind, kAnyKind, kAnyKind>>();
  }
}

Runners RunnersFor(const CompiledExpression& e) {
  const CompiledOp first = e.steps[0].op;
  switch (e.shape) {
    case CompiledShape::Single:
      if (first == CompiledOp::Constant) return RunnersOf<SingleValue<CompiledOp::Constant>>();
      if (first == CompiledOp::Resident) return RunnersOf<SingleValue<CompiledOp::Resident>>();
      if (first == CompiledOp::StringLength) return RunnersOf<SingleValue<CompiledOp::StringLength>>();
      return RunnersOf<SingleValue<CompiledOp::Scalar>>();
    case CompiledShape::Pair:
      if (first == CompiledOp::Constant) return PairRunners<CompiledOp::Constant>(e.steps[0], e.steps[1]);
      if (first == CompiledOp::Resident) return PairRunners<CompiledOp::Resident>(e.steps[0], e.steps[1]);
      if (first == CompiledOp::StringLength) return PairRunners<CompiledOp::StringLength>(e.steps[0], e.steps[1]);
      return PairRunners<CompiledOp::Scalar>(e.steps[0], e.steps[1]);
    default:
      break;
  }
  if (IsOperandAndPair(e)) return OperandAndPairRunners(e);
  const int subscript = ShortElementSubscript(e, CompiledOp::ArrayElement);
  const int rest = e.step_count - (subscript + 3);
  if (subscript != 0 && rest == 0) {
    return subscript == 1 ? RunnersOf<ShortElementValue<1, false>>() : RunnersOf<ShortElementValue<2, false>>();
  }
  if (subscript != 0 && rest == 1 && IsCombineStep(e.steps[subscript + 3].op)) {
    if (subscript == 2) return RunnersOf<ShortElementValue<2, true>>();
    Runners r = RunnersOf<ShortElementValue<1, true>>();
    if (e.steps[4].op == CompiledOp::CombineConstant && e.steps[4].value.exponent == 0 && ReadInLine(e.steps[1])) {
      const ElementWithConstant choice{e.steps[1].op, e.steps[0].type, e.steps[0].short_tail};
      r.run = ForInPlaceOperator(choice, e.steps[4].code);
    }
    return r;
  }
  if (IsCombineChain(e)) return {CombineChainRunner(), CombineChainAssigner()};
  return {GeneralRunner(), GeneralAssigner()};
}

}  // namespace

}  // namespace lum::compiled_runs

namespace lum {

void MakeRunners(CompiledExpression& e, const CompiledStep* target) {
  using namespace compiled_runs;
  e.room = uint16_t(kPendingNumberSize * e.most_pending + kStackRoomMargin);
  e.deepest_start = kMaxFactorDepth - e.most_nesting;
  // Expressions are never run from an assignment's entry: only the assigner counts.
  const bool element_target = target != nullptr && target->op == CompiledOp::ArrayPlace;
  Runners r = element_target ? Runners{GeneralRunner(), ElementAssigner(e, target->type)} : RunnersFor(e);
  if (target != nullptr && AssignsToItsFirstOperand(*target, e)) r.assign = SelfAssigner(e.steps[1]);
  e.run = r.run;
  e.assign = r.assign;
}

}  // namespace lum
