#pragma once
// The one failure path inside the interpreter: an error never returns to the
// code that raised it. It carries the error number and a reference to its
// message text, a 16-bit offset into the interpreter's code segment (where
// the ErrorTable and the fixed messages live in the virtual PC's memory), so
// that REPORT and machine code see the same reference the Workspace holds.
#include <cstdint>

namespace lum {

struct BasicError {
  uint8_t number;
  uint16_t message;  // code-segment offset of a zero-terminated message text
};

// Messages raised with a text of their own rather than from the ErrorTable,
// and the fixed texts that PrintMessage prints. Their offsets are fixed by
// the code-segment image (messages.cpp).
enum class Msg : uint8_t {
  Banner,
  LineSpace,
  Silly,
  RenumberSpace,
  NegativePtr,
  Channel,
  BadString,
  Eof,
  BadCommand,
  DiskFull,
  KeywordNotDefined,
  NoComspec,
  ShellFailed,
  AtLine,
  FailedAt,
  BadProgram,
  UnknownError,   // error numbers beyond 65
  NotAvailable,   // a keyword whose body this build does not have yet
  MachineCodeFault,  // rewritten when raised: what stopped machine code, and where
  HelpHeading,    // "Help is available for keywords :"
  HelpOnKeyword,  // "Displaying help on keyword "
  kCount
};

// Code-segment offset of a fixed message / of ErrorTable message n.
uint16_t MessageOffset(Msg m);
uint16_t ErrorMessageOffset(uint8_t n);

[[noreturn]] void RaiseErrorNumber(uint8_t n);
[[noreturn]] void RaiseError(uint8_t n, Msg m);
[[noreturn]] inline void RaiseErrorAt(uint8_t n, uint16_t message) { throw BasicError{n, message}; }

// Error numbers that the code names often.
namespace err {
constexpr uint8_t kNoRoom = 0;
constexpr uint8_t kOutOfRange = 1;
constexpr uint8_t kMistake = 4;
constexpr uint8_t kMissingComma = 5;
constexpr uint8_t kTypeMismatch = 6;
constexpr uint8_t kNoFn = 7;
constexpr uint8_t kMissingQuote = 9;
constexpr uint8_t kBadDim = 10;
constexpr uint8_t kDimSpace = 11;
constexpr uint8_t kNotLocal = 12;
constexpr uint8_t kNoProc = 13;
constexpr uint8_t kArray = 14;
constexpr uint8_t kSubscript = 15;
constexpr uint8_t kSyntax = 16;
constexpr uint8_t kEscape = 17;
constexpr uint8_t kDivisionByZero = 18;
constexpr uint8_t kStringTooLong = 19;
constexpr uint8_t kTooBig = 20;
constexpr uint8_t kNegativeRoot = 21;
constexpr uint8_t kLogRange = 22;
constexpr uint8_t kAccuracyLost = 23;
constexpr uint8_t kExpRange = 24;
constexpr uint8_t kNoSuchVariable = 26;
constexpr uint8_t kMissingBracket = 27;
constexpr uint8_t kBadHex = 28;
constexpr uint8_t kNoSuchFnProc = 29;
constexpr uint8_t kBadCall = 30;
constexpr uint8_t kArguments = 31;
constexpr uint8_t kNoFor = 32;
constexpr uint8_t kCantMatchFor = 33;
constexpr uint8_t kForVariable = 34;
constexpr uint8_t kNoTo = 36;
constexpr uint8_t kNoGosub = 38;
constexpr uint8_t kOnSyntax = 39;
constexpr uint8_t kOnRange = 40;
constexpr uint8_t kNoSuchLine = 41;
constexpr uint8_t kOutOfData = 42;
constexpr uint8_t kNoRepeat = 43;
constexpr uint8_t kMissingHash = 45;
constexpr uint8_t kNoWhile = 46;
constexpr uint8_t kNoEndwhile = 47;
constexpr uint8_t kDosErrorBase = 47;  // DOS error code k raises 47 + k
constexpr uint8_t kFileNotFound = 49;
// Machine code that cannot go on (an invalid opcode, a halt, ...); the
// message names what and where.
constexpr uint8_t kMachineCodeFault = 25;
// "Silly" (a step of 0 for AUTO and RENUMBER): the code the step parser
// leaves behind when the command ends the line, a carriage return.
constexpr uint8_t kSilly = 13;
}  // namespace err

}  // namespace lum
