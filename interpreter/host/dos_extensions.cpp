// Directory statements, DIR$ and SIZE, SHELL, printer echo and the prompt text.
#include <cstring>
#include <optional>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/statements.h"
#include "interpreter/host/command_text.h"
#include "interpreter/host/dos_calls.h"
#include "interpreter/host/file_names.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

constexpr uint8_t kMakeDirectory = 0x39;
constexpr uint8_t kRemoveDirectory = 0x3A;
constexpr uint8_t kChangeDirectory = 0x3B;
constexpr uint8_t kCurrentDirectory = 0x47;
constexpr uint8_t kExecute = 0x4B;
constexpr uint8_t kDosInterrupt = 0x21;
constexpr uint16_t kEveryAttribute = 0xFFFF;
constexpr uint16_t kFoundSize = ws::kTransferArea + 0x1A;  // 32-bit, in the found entry
constexpr uint16_t kEnvironmentSegment = 0x002C;  // in the PSP
constexpr uint8_t kBadDiscDrive = 62;
constexpr uint8_t kMiscellaneous = 255;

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

// SHELL's data: the command processor's path (80 bytes), an empty command
// tail and the load-and-execute parameter block, in the string area.
constexpr char kComspec[] = "COMSPEC=";
constexpr uint16_t kComspecLength = sizeof kComspec - 1;
constexpr uint32_t kEnvironmentMax = 0x8000;  // the most DOS gives an environment
constexpr uint16_t kShellPath = ws::kStringAccumulator;
constexpr uint16_t kShellPathSize = 80;
constexpr uint16_t kEmptyTail = kShellPath + kShellPathSize;
constexpr uint16_t kExecBlock = kEmptyTail + 2;
constexpr uint16_t kNoControlBlock = 0xFFFF;

// Where the value of COMSPEC starts in the environment (exact case), or
// nothing when the strings end first. An environment that never ends is
// read no further than DOS would have let it grow.
std::optional<uint16_t> FindComspecValue(const pc::Memory& memory, uint16_t environment) {
  auto at = [&](uint32_t offset) { return memory.Read8(environment, uint16_t(offset)); };
  uint32_t offset = 0;
  while (offset < kEnvironmentMax && at(offset) != 0) {
    uint16_t same = 0;
    while (same < kComspecLength && at(offset + same) == uint8_t(kComspec[same])) ++same;
    if (same == kComspecLength) return uint16_t(offset + kComspecLength);
    while (offset < kEnvironmentMax && at(offset) != 0) ++offset;
    ++offset;
  }
  return std::nullopt;
}

// The path with its zero byte into SHELL's buffer; false when it does not fit.
bool CopyComspecPath(Interpreter& in, uint16_t environment, uint16_t value) {
  const pc::Memory& memory = in.machine.memory();
  for (uint16_t i = 0; i < kShellPathSize; ++i) {
    const uint8_t ch = memory.Read8(environment, uint16_t(value + i));
    in.ws.SetByte(uint16_t(kShellPath + i), ch);
    if (ch == 0) return true;
  }
  return false;
}

// Environment segment 0 (the child gets a copy of ours), the empty command
// tail, and no file control blocks.
void WriteExecBlock(Interpreter& in) {
  in.ws.SetByte(kEmptyTail, 0);
  in.ws.SetByte(kEmptyTail + 1, 0x0D);
  in.ws.SetWord(kExecBlock, 0);
  in.ws.SetWord(kExecBlock + 2, kEmptyTail);
  in.ws.SetWord(kExecBlock + 4, in.ws.segment());
  for (uint16_t i = 6; i < 14; i += 2) in.ws.SetWord(uint16_t(kExecBlock + i), kNoControlBlock);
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

// SHELL runs the DOS command processor named by COMSPEC; the interpreter's
// handlers stay installed and its memory is kept while the child runs.
void StatementShell(Interpreter& in) {
  const uint16_t environment = in.ws.Word(kEnvironmentSegment);
  const std::optional<uint16_t> value = FindComspecValue(in.machine.memory(), environment);
  if (!value) RaiseError(kMiscellaneous, Msg::NoComspec);
  if (!CopyComspecPath(in, environment, *value)) RaiseError(kMiscellaneous, Msg::ShellFailed);
  WriteExecBlock(in);
  pc::Registers r;
  r.ax() = uint16_t(kExecute << 8);
  r.dx() = kShellPath;
  r.bx() = kExecBlock;
  if (CallDos(in, r).carry()) RaiseError(kMiscellaneous, Msg::ShellFailed);
}

}  // namespace lum
