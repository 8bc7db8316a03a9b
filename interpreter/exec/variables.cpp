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

}  // namespace

TailScan ScanTail(const Workspace& ws, uint16_t tail) {
  uint16_t q = tail;
  uint8_t last = 0;
  while (IsNameChar(ws.Byte(q))) last = ws.Byte(q++);
  if (EndsNameChar(ws.Byte(q))) last = ws.Byte(q++);
  const bool array = ws.Byte(q) == '(';
  if (array) ++q;
  return {q, TypeOfSuffix(last), array};
}

namespace {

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

}  // namespace

uint16_t ChainHeadFor(uint8_t c) { return kChainHeads[c]; }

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

// An array of no dimensions (a name with no DIM yet) is "Array".
VariableRef ArrayElement(Interpreter& in, uint16_t header, uint8_t t) {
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

VariableRef TargetReference(Interpreter& in) {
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

}  // namespace lum
