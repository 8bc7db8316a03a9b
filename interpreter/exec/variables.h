#pragma once
// Named values of a running program: the resident integer variables @% and
// A%-Z%, the dynamic VariableRecords in the chains of the variable area
// (LOMEM..VARTOP), arrays, and the indirection places ?, ! and $. Every
// assignable place is a VariableRef: a Workspace address and a TypeCode.
//
// References are resolved at in.position and advance it past what they read.
#include <cstdint>
#include <cstring>

#include "interpreter/core/interpreter.h"
#include "interpreter/eval/numeric_value.h"

namespace lum {

namespace type {
constexpr uint8_t kByte = 0x00;      // ? place: one unsigned byte
constexpr uint8_t kInteger = 0x04;   // four bytes, two's complement
constexpr uint8_t kReal = 0x05;      // five bytes, exponent 0 = integer inside
constexpr uint8_t kStringAt = 0x80;  // $ place: characters ended by CR
constexpr uint8_t kString = 0x81;    // StringDescriptor: length, allocated, address
constexpr bool IsString(uint8_t t) { return (t & 0x80) != 0; }
}  // namespace type

struct VariableRef {
  uint16_t address;
  uint8_t type;
};

// StringDescriptor fields (offsets from the descriptor's address).
namespace descriptor {
constexpr uint16_t kLength = 0, kAllocated = 1, kText = 2, kSize = 4;
}

// The bytes a numeric place holds: a byte, an integer or a real.
constexpr uint16_t PlaceSize(uint8_t t) { return t == type::kByte ? 1 : t == type::kReal ? 5 : 4; }

constexpr uint16_t kResidentIntegerBase = 0x0400;  // @% = 0x0400, A% = 0x0404 ... Z% = 0x0468

constexpr uint16_t ResidentIntegerAddress(uint8_t letter) { return uint16_t(kResidentIntegerBase + 4 * (letter - '@')); }

// "@%" to "Z%" not followed by "(": the name of a resident integer.
inline bool IsResidentIntegerName(const Workspace& ws, uint16_t p) {
  const uint8_t l = ws.Byte(p);
  return l >= '@' && l <= 'Z' && ws.Byte(uint16_t(p + 1)) == '%' && ws.Byte(uint16_t(p + 2)) != '(';
}

// --- the chains -----------------------------------------------------------

// The ChainHead word for a name starting with byte c, or 0 when c cannot
// start a variable name (letters, "_" and the grave accent can).
uint16_t ChainHeadFor(uint8_t c);

// The extent of a name tail in the text from `tail` (the byte after the
// name's first): what a new record copies.
struct TailScan {
  uint16_t end;  // position after the tail ("(" included)
  uint8_t type;
  bool array;
};
TailScan ScanTail(const Workspace& ws, uint16_t tail);

// One walk of a chain: records whose stored tail matches the name whose tail
// (the bytes after its first character, or after the PROC/FN keyword) starts
// at `tail`.
struct ChainMatch {
  bool found;
  uint16_t value;  // found: address of the record's value (just after the tail's zero)
  uint16_t link;   // not found: the zero link word that ended the walk
  uint16_t end;    // found: position after the name (at the "(" of an array name)
  uint8_t type;    // found: TypeCode from the last name character before any "("
  bool array;      // found: the stored name ends with "("
};
ChainMatch SearchChain(const Interpreter& in, uint16_t head, uint16_t tail);

// The dynamic variable named at `p` (a byte that starts a chain), as
// SearchChain finds it; a one-letter name takes the short walk.
ChainMatch FindExistingName(const Interpreter& in, uint16_t p);

// Appends a record at VARTOP for the name tail at `tail`, links it into `link`,
// zeroes its value (5 bytes for a real name, else 4) and applies the room
// rule. The returned match describes the new record.
ChainMatch CreateRecord(Interpreter& in, uint16_t link, uint16_t tail);

// VARTOP + 256 must stay below the stack top, else "No room".
void CheckVariableRoom(const Interpreter& in);

// --- finding names ----------------------------------------------------------

enum class NameStatus : uint8_t { NotAName, Found, NotFound };
struct NameLookup {
  NameStatus status;
  ChainMatch match;  // Found: the variable (resident ones have array = false)
};
// The name at in.position. Found: position after the name (at "(" for an
// array). Otherwise the position is unchanged.
NameLookup FindName(Interpreter& in);

// --- references ---------------------------------------------------------------

// For the evaluator: a missing name is "No such variable" (or, while bit 5 of
// the options byte is clear, the name is skipped and P% is answered).
VariableRef ReadReference(Interpreter& in);
// For assignment: a missing simple variable is created; a missing or
// undimensioned array is "Array"; not a name is "Syntax error".
VariableRef TargetReference(Interpreter& in);
// With in.position at the "(" of an array whose value (the ArrayHeader)
// starts at `header`: the element's place.
VariableRef ArrayElement(Interpreter& in, uint16_t header, uint8_t type);
// The two-operand indirection after a numeric place: if "?" or "!" follows,
// the place becomes (value + factor) as a byte or word place.
VariableRef ApplyIndirectionSuffix(Interpreter& in, VariableRef base);

// --- values -------------------------------------------------------------------

// Into the result registers (a number, or the StringAccumulator).
void LoadVariable(Interpreter& in, VariableRef ref);
// LoadVariable for a string variable (its StringDescriptor's address).
void LoadStringVariable(Interpreter& in, uint16_t descriptor);
NumericValue LoadNumber(const Interpreter& in, VariableRef ref);  // numeric places only
// A real into an integer or byte place is truncated ("Too big" past 32 bits).
void StoreNumber(Interpreter& in, VariableRef ref, NumericValue v);
// LoadNumber and StoreNumber with a real place that does not wrap taken in
// line: parameters, LOCAL values, READ and FOR go through these on every use. (Whole
// words, not bytes: the host keeps them low byte first, as the Workspace does.)
inline NumericValue LoadPlaceNumber(const Interpreter& in, VariableRef place) {
  if (place.type == type::kReal && place.address <= 0xFFFB) {
    const uint8_t* p = in.ws.At(place.address);
    NumericValue v;
    std::memcpy(&v.mantissa, p, 4);
    v.exponent = p[4];
    return v;
  }
  return LoadNumber(in, place);
}
// (The value in its two parts, so that the common case need not pack them.)
inline void StorePlaceNumber(Interpreter& in, VariableRef place, uint32_t mantissa, uint8_t exponent) {
  if (place.type == type::kReal && place.address <= 0xFFFB) {
    in.funnel.Wrote(place.address, 5);
    uint8_t* p = in.ws.At(place.address);
    std::memcpy(p, &mantissa, 4);
    p[4] = exponent;
    return;
  }
  StoreNumber(in, place, NumericValue{mantissa, exponent});
}
inline void StorePlaceNumber(Interpreter& in, VariableRef place, NumericValue v) {
  StorePlaceNumber(in, place, v.mantissa, v.exponent);
}
// The first in.string_length bytes of the StringAccumulator; a string
// variable reuses its block when it fits or is the last thing allocated.
void StoreString(Interpreter& in, VariableRef ref);
// Stores the current result into ref with the assignment's type check
// ("Type mismatch" for a string into a number place or the reverse).
void StoreResult(Interpreter& in, VariableRef ref);

}  // namespace lum
