// Variable lookup works on the Workspace bytes in place: a chain walk
// compares the stored name tails with the program text, so a name found
// once stays at the same address until the variables are cleared.
#include "interpreter/exec/variables.h"

#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/generation_check.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/eval/arithmetic.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/factor_bytes.h"
#include "interpreter/exec/chain_walks.h"
#include "interpreter/exec/program_stack.h"

namespace lum {

using namespace chain_walk;

namespace {

constexpr uint16_t ValueSize(uint8_t t) { return t == type::kReal ? 5 : 4; }

// The extent of a name tail in the text: what Create copies.
struct TailScan {
  uint16_t end;  // position after the tail ("(" included)
  uint8_t type;
  bool array;
};

TailScan ScanTail(const Workspace& ws, uint16_t tail) {
  uint16_t q = tail;
  uint8_t last = 0;
  while (IsNameChar(ws.Byte(q))) last = ws.Byte(q++);
  if (EndsNameChar(ws.Byte(q))) last = ws.Byte(q++);
  const bool array = ws.Byte(q) == '(';
  if (array) ++q;
  return {q, TypeOfSuffix(last), array};
}

// "?", "!" or "$" followed by a factor: a place at the factor's address.
VariableRef OneOperandIndirection(Interpreter& in, uint8_t op) {
  ++in.position;
  const uint16_t address = uint16_t(EvaluateFactorInteger(in));
  return {address, op == '?' ? type::kByte : op == '!' ? type::kInteger : type::kStringAt};
}

bool IsIndirectionOperator(uint8_t b) { return b == '?' || b == '!' || b == '$'; }

// FindName with the match filled in place (see WalkChain); the short walk
// first.
inline NameStatus LookUpName(Interpreter& in, ChainMatch& m) {
  const Workspace& ws = in.ws;
  const uint16_t p = in.position;
  if (IsResidentIntegerName(ws, p)) {
    in.position = uint16_t(p + 2);
    m = {true, ResidentIntegerAddress(ws.Byte(p)), 0, in.position, type::kInteger, false};
    return NameStatus::Found;
  }
  const uint16_t head = kChainHeads[ws.Byte(p)];
  if (head == 0) return NameStatus::NotAName;
  ShortName name;
  if (WalkShortName(ws, head, p, name) == ShortWalk::Found) {
    m = {true, name.value, name.link, name.end, name.type, name.array};
  } else {
    WalkChain(in, head, uint16_t(p + 1), m);  // also where a missing name's record is to be linked
  }
  if (!m.found) return NameStatus::NotFound;
  if (generation_check::On()) generation_check::NameFound(in, p, m.value);
  in.position = m.end;
  return NameStatus::Found;
}

// A lone operand that `end` or `other_end` follows at once (see
// ReadLoneOperand). The checks come in the evaluator's order: the factor's
// room and depth, then the lookup.
[[gnu::always_inline]] inline bool LoneOperand(Interpreter& in, uint8_t end, uint8_t other_end) {
  const uint8_t* base = in.ws.base();
  const uint16_t p = in.position;
  const uint8_t first = base[p];
  const uint8_t second = base[uint16_t(p + 1)];
  const bool ends = second == end || second == other_end;
  if (!ends && second != '%') return false;  // the usual expression, at once
  NumericValue v;
  uint16_t after;
  if (ends && kChainHeads[first] != 0) {
    CheckEvaluatorRoom(in);
    if (in.factor_depth >= kMaxFactorDepth) RaiseErrorNumber(err::kNoRoom);
    ShortName name;
    if (WalkShortTail<0>(in.ws, kChainHeads[first], p, type::kReal, false, name) != ShortWalk::Found) return false;
    v = name.value <= 0xFFFB ? LoadNumber5(base + name.value) : LoadNumber(in, {name.value, type::kReal});
    after = name.end;
  } else if (ends && IsDigit(first)) {
    CheckEvaluatorRoom(in);
    if (in.factor_depth >= kMaxFactorDepth) RaiseErrorNumber(err::kNoRoom);
    v = NumericValue::Integer(first - '0');
    after = uint16_t(p + 1);
  } else if (second == '%' && first >= '@' && first <= 'Z' &&
             (base[uint16_t(p + 2)] == end || base[uint16_t(p + 2)] == other_end)) {
    CheckEvaluatorRoom(in);
    if (in.factor_depth >= kMaxFactorDepth) RaiseErrorNumber(err::kNoRoom);
    uint32_t bits;
    std::memcpy(&bits, base + ResidentIntegerAddress(first), 4);  // a fixed place, kept as the host keeps words
    v = NumericValue::Integer(int32_t(bits));
    after = uint16_t(p + 2);
  } else {
    return false;
  }
  ReturnNumber(in, v);
  in.position = after;
  return true;
}

// A subscript that is a lone operand ("I)", "J%)", "0)"), truncated as
// EvaluateInteger truncates (the registers keep the value if that fails),
// with in.position at the ")".
[[gnu::always_inline]] inline bool LoneSubscript(Interpreter& in, uint16_t& subscript) {
  if (!LoneOperand(in, ')', ')')) return false;
  const NumericValue v = in.number;
  const int32_t i = v.is_integer() ? v.integer() : RealToInteger(v);
  in.number = NumericValue::Integer(i);
  subscript = uint16_t(i);
  return true;
}

}  // namespace

uint16_t ChainHeadFor(uint8_t c) { return kChainHeads[c]; }

bool ReadLoneOperand(Interpreter& in, uint8_t end, uint8_t other_end) { return LoneOperand(in, end, other_end); }

void CheckVariableRoom(const Interpreter& in) { CheckStackRoom(in, in.stack_top); }

ChainMatch SearchChain(const Interpreter& in, uint16_t head, uint16_t tail) {
  ChainMatch m;
  WalkChain(in, head, tail, m);
  return m;
}

namespace {

// Out of line, so that the short walk needs no registers saved.
[[gnu::noinline]] ChainMatch WholeWalk(const Interpreter& in, uint16_t head, uint16_t p) {
  ChainMatch m;
  WalkChain(in, head, uint16_t(p + 1), m);
  return m;
}

}  // namespace

ChainMatch FindExistingName(const Interpreter& in, uint16_t p) {
  const uint16_t head = kChainHeads[in.ws.Byte(p)];
  ShortName name;
  ChainMatch m;
  switch (WalkShortName(in.ws, head, p, name)) {
    case ShortWalk::Found: m = {true, name.value, name.link, name.end, name.type, name.array}; break;
    case ShortWalk::Missing: return {false, 0, 0, 0, 0, false};
    case ShortWalk::WholeWalk: m = WholeWalk(in, head, p); break;
  }
  if (m.found && generation_check::On()) generation_check::NameFound(in, p, m.value);
  return m;
}

ChainMatch CreateRecord(Interpreter& in, uint16_t link, uint16_t tail) {
  const Workspace& ws = in.ws;
  const TailScan scan = ScanTail(ws, tail);
  const uint16_t tail_length = uint16_t(scan.end - tail);
  const uint16_t record = ws.vartop();
  const uint32_t value = uint32_t(record) + kLinkSize + tail_length + 1;
  const uint32_t end = value + ValueSize(scan.type);
  // The room rule before anything is written, so that a long name cannot
  // run over the stack.
  if (end > 0xFFFF) RaiseErrorNumber(err::kNoRoom);
  if (end + kStackRoomMargin >= in.stack_top) RaiseErrorNumber(err::kNoRoom);
  ws.SetWord(record, 0);
  for (uint16_t i = 0; i < tail_length; ++i) ws.SetByte(uint16_t(record + kLinkSize + i), ws.Byte(uint16_t(tail + i)));
  for (uint32_t a = value - 1; a < end; ++a) ws.SetByte(uint16_t(a), 0);
  ws.SetWord(ws::kVartop, uint16_t(end));
  ws.SetWord(link, record);
  in.funnel.RecordMade(record, uint16_t(value));
  return {true, uint16_t(value), link, scan.array ? uint16_t(scan.end - 1) : scan.end, scan.type, scan.array};
}

NameLookup FindName(Interpreter& in) {
  NameLookup lookup{};
  lookup.status = LookUpName(in, lookup.match);
  return lookup;
}

namespace {

// An array of any number of dimensions (none: "Array"); out of line, so
// that the one-dimensional element stays a small leaf path.
[[gnu::noinline]] VariableRef ElementOfDimensions(Interpreter& in, uint16_t header, uint8_t t) {
  const Workspace& ws = in.ws;
  const uint8_t dimensions = ws.Byte(header);
  if (dimensions == 0) RaiseErrorNumber(err::kArray);
  uint16_t index = 0;
  for (uint8_t k = 0; k < dimensions; ++k) {
    if (k == 0) {
      ++in.position;  // the "(" of the name
    } else {
      if (SkipSpaces(in) != ',') RaiseErrorNumber(err::kMissingComma);
      ++in.position;
    }
    const uint16_t subscript = uint16_t(EvaluateInteger(in));
    const uint16_t size = ws.Word(uint16_t(header + 1 + 2 * k));
    index = uint16_t(index * size + subscript);
    if (subscript >= size) RaiseErrorNumber(err::kSubscript);
  }
  ExpectCloseBracket(in);
  const uint16_t first = uint16_t(header + 1 + 2 * dimensions);
  return {uint16_t(first + index * ValueSize(t)), t};
}

}  // namespace

VariableRef ArrayElement(Interpreter& in, uint16_t header, uint8_t t) {
  const Workspace& ws = in.ws;
  if (ws.Byte(header) != 1) return ElementOfDimensions(in, header, t);
  // The commonest array: the reads and checks of the general loop, in its order.
  ++in.position;  // the "(" of the name
  uint16_t subscript;
  if (LoneSubscript(in, subscript)) {
    if (subscript >= ws.Word(uint16_t(header + 1))) RaiseErrorNumber(err::kSubscript);
    ++in.position;  // the ")" that LoneSubscript saw
  } else {
    subscript = uint16_t(EvaluateInteger(in));
    if (subscript >= ws.Word(uint16_t(header + 1))) RaiseErrorNumber(err::kSubscript);
    ExpectCloseBracket(in);
  }
  return {uint16_t(header + 3 + subscript * ValueSize(t)), t};
}

VariableRef ApplyIndirectionSuffix(Interpreter& in, VariableRef base) {
  const uint8_t op = in.ws.Byte(in.position);
  if ((op != '?' && op != '!') || type::IsString(base.type)) return base;
  const NumericValue v = LoadNumber(in, base);
  const int32_t offset_base = v.is_integer() ? v.integer() : RealToInteger(v);
  ++in.position;
  const int32_t offset = EvaluateFactorInteger(in);
  return {uint16_t(offset_base + offset), op == '?' ? type::kByte : type::kInteger};
}

VariableRef ReadReference(Interpreter& in) {
  const uint8_t first = in.ws.Byte(in.position);
  if (IsIndirectionOperator(first)) return OneOperandIndirection(in, first);
  ChainMatch match;
  switch (LookUpName(in, match)) {
    case NameStatus::NotAName:
      RaiseErrorNumber(err::kSyntax);
    case NameStatus::NotFound:
      if (in.ws.Byte(ws::kOptions) & ws::kOptionStrictVariables) RaiseErrorNumber(err::kNoSuchVariable);
      // Without the strict bit an unknown name reads as P%.
      in.position = ScanTail(in.ws, uint16_t(in.position + 1)).end;
      return {ResidentIntegerAddress('P'), type::kInteger};
    case NameStatus::Found:
      break;
  }
  VariableRef ref{match.value, match.type};
  if (match.array) ref = ArrayElement(in, ref.address, ref.type);
  return ApplyIndirectionSuffix(in, ref);
}

namespace {

// A longer name (or a poked chain) in full; kept out of line so that the
// one-letter path stays a small leaf.
[[gnu::noinline]] bool ExistingByWalk(Interpreter& in, uint16_t head, VariableRef& ref) {
  ChainMatch match;
  WalkChain(in, head, uint16_t(in.position + 1), match);
  if (!match.found) return false;
  if (generation_check::On()) generation_check::NameFound(in, in.position, match.value);
  in.position = match.end;
  ref = {match.value, match.type};
  if (match.array) ref = ArrayElement(in, ref.address, ref.type);
  return true;
}

// The common reference, a variable that exists, found without the general
// lookup's detours; false (nothing consumed) for everything else.
[[gnu::always_inline]] inline bool ExistingVariable(Interpreter& in, VariableRef& ref) {
  const uint8_t* base = in.ws.base();
  const uint16_t p = in.position;
  const uint8_t first = base[p];
  if (IsResidentIntegerName(in.ws, p)) {
    in.position = uint16_t(p + 2);
    ref = {ResidentIntegerAddress(first), type::kInteger};
    return true;
  }
  const uint16_t head = kChainHeads[first];
  if (head == 0) return false;
  ShortName name;
  switch (WalkShortName(in.ws, head, p, name)) {
    case ShortWalk::Found:
      if (generation_check::On()) generation_check::NameFound(in, p, name.value);
      in.position = name.end;
      ref = {name.value, name.type};
      if (name.array) ref = ArrayElement(in, ref.address, ref.type);
      return true;
    case ShortWalk::Missing: return false;
    case ShortWalk::WholeWalk: break;
  }
  return ExistingByWalk(in, head, ref);
}

// An indirection operator, a name to be made or no name at all.
[[gnu::noinline]] VariableRef OtherTarget(Interpreter& in) {
  const uint8_t first = in.ws.Byte(in.position);
  if (IsIndirectionOperator(first)) return OneOperandIndirection(in, first);
  ChainMatch match;
  switch (LookUpName(in, match)) {
    case NameStatus::NotAName:
      RaiseErrorNumber(err::kSyntax);
    case NameStatus::NotFound:
      // Arrays are made only by DIM; no record is left behind for the name,
      // so a DIM after this error still works.
      if (ScanTail(in.ws, uint16_t(in.position + 1)).array) RaiseErrorNumber(err::kArray);
      match = CreateRecord(in, match.link, uint16_t(in.position + 1));
      in.position = match.end;
      break;
    case NameStatus::Found:
      break;
  }
  VariableRef ref{match.value, match.type};
  if (match.array) ref = ArrayElement(in, ref.address, ref.type);
  return ApplyIndirectionSuffix(in, ref);
}

[[gnu::noinline]] void LoadFoundReference(Interpreter& in, VariableRef ref) {
  const uint8_t next = in.ws.Byte(in.position);
  if (next == '?' || next == '!') ref = ApplyIndirectionSuffix(in, ref);
  LoadVariable(in, ref);
}

// An indirection operator, an unknown name or no name at all.
[[gnu::noinline]] void LoadOtherReference(Interpreter& in) { LoadVariable(in, ReadReference(in)); }

}  // namespace

VariableRef TargetReference(Interpreter& in) {
  VariableRef existing;
  if (ExistingVariable(in, existing)) {
    const uint8_t next = in.ws.Byte(in.position);
    return next == '?' || next == '!' ? ApplyIndirectionSuffix(in, existing) : existing;
  }
  return OtherTarget(in);
}

void LoadReference(Interpreter& in) {
  const uint8_t* base = in.ws.base();
  VariableRef ref;
  if (!ExistingVariable(in, ref)) {
    LoadOtherReference(in);
    return;
  }
  // A real without a suffix, the commonest of all, is read here.
  const uint8_t next = base[in.position];
  if (next != '?' && next != '!' && ref.type == type::kReal && ref.address <= 0xFFFB) {
    ReturnNumber(in, LoadNumber5(base + ref.address));
    return;
  }
  // A string takes no indirection suffix.
  if (ref.type == type::kString) {
    LoadStringVariable(in, ref.address);
    return;
  }
  LoadFoundReference(in, ref);
}

}  // namespace lum
