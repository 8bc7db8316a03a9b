// Directory statements, DIR$ and SIZE, printer echo and the prompt text.
#include <cstring>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/statements.h"
#include "interpreter/services/command_text.h"
#include "interpreter/services/dos_calls.h"
#include "interpreter/services/file_names.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

constexpr uint8_t kMakeDirectory = 0x39;
constexpr uint8_t kRemoveDirectory = 0x3A;
constexpr uint8_t kChangeDirectory = 0x3B;
constexpr uint8_t kCurrentDirectory = 0x47;
constexpr uint8_t kDosInterrupt = 0x21;
constexpr uint16_t kEveryAttribute = 0xFFFF;
constexpr uint16_t kFoundSize = ws::kTransferArea + 0x1A;  // 32-bit, in the found entry
constexpr uint8_t kBadDiscDrive = 62;

// The string result, ended by a zero byte in the accumulator, as DOS wants it.
uint16_t EvaluateAsciiz(Interpreter& in) {
  EvaluateString(in);
  in.ws.SetByte(uint16_t(ws::kStringAccumulator + in.string_length), 0);
  return ws::kStringAccumulator;
}

// DOS with the Workspace as DS and ES; failures (carry set) are reported
// back, the DOS error rule is the caller's.
pc::Registers CallDos(Interpreter& in, pc::Registers r) {
  r.ds = r.es = in.ws.segment();
  in.machine.Interrupt(kDosInterrupt, r);
  return r;
}

void RaiseOnFailure(const pc::Registers& r) {
  if (r.carry()) dos::RaiseDosError(r.ax());
}

void DirectoryCall(Interpreter& in, uint8_t function) {
  pc::Registers r;
  r.dx() = EvaluateAsciiz(in);
  r.ah() = function;
  RaiseOnFailure(CallDos(in, r));
}

}  // namespace

void StatementMkdir(Interpreter& in) { DirectoryCall(in, kMakeDirectory); }
void StatementRmdir(Interpreter& in) { DirectoryCall(in, kRemoveDirectory); }
void StatementChdir(Interpreter& in) { DirectoryCall(in, kChangeDirectory); }

// DIR$ "" and DIR$ "@" are the current drive; "A" to "Z" are drives 1-26.
void FunctionDirString(Interpreter& in) {
  EvaluateFactorString(in);
  uint8_t drive = 0;
  if (in.string_length > 0) {
    const uint8_t letter = in.ws.Byte(ws::kStringAccumulator);
    if (letter < 0x40 || letter > 0x40 + 26) RaiseErrorNumber(kBadDiscDrive);
    drive = uint8_t(letter - 0x40);
  }
  pc::Registers r;
  r.ah() = kCurrentDirectory;
  r.dl() = drive;
  r.si = ws::kStringAccumulator;
  RaiseOnFailure(CallDos(in, r));
  // DOS answers at most 64 bytes, zero-terminated, without drive or leading "\".
  const uint8_t* text = in.ws.At(ws::kStringAccumulator);
  ReturnString(in, uint8_t(strnlen(reinterpret_cast<const char*>(text), 64)));
}

// SIZE name$: the size of the first file the name matches (".LUM" added as
// for every file name), or -1 when none does.
void FunctionSize(Interpreter& in) {
  EvaluateFactorString(in);
  CommandText text = CommandText::FromStringResult(in);
  const std::string name = ParseFileName(text);
  dos::SetTransferArea(in, ws::kTransferArea);
  const dos::Result found = dos::FindFirst(in, name, kEveryAttribute);
  ReturnInteger(in, found.ok() ? int32_t(in.ws.Dword(kFoundSize)) : -1);
}

void StatementPron(Interpreter& in) { in.ws.SetWord(ws::kPrinterEcho, 0xFFFF); }
void StatementProff(Interpreter& in) { in.ws.SetWord(ws::kPrinterEcho, 0); }

void StatementPromptString(Interpreter& in) {
  if (SkipSpaces(in) != '=') RaiseErrorNumber(err::kSyntax);
  ++in.position;
  EvaluateString(in);
  if (in.string_length > ws::kPromptMax) RaiseErrorNumber(err::kSyntax);
  std::memcpy(in.ws.At(ws::kPromptText), in.ws.At(ws::kStringAccumulator), in.string_length);
  in.ws.SetByte(uint16_t(ws::kPromptText + in.string_length), 0);
}

}  // namespace lum
