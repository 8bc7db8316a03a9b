// SHELL: the DOS command processor named by COMSPEC in the environment,
// run with DOS load-and-execute; the terminal goes to the child and comes
// back when it ends.
#include <optional>

#include "interpreter/core/errors.h"
#include "interpreter/exec/statements.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

constexpr uint8_t kDosInterrupt = 0x21;
constexpr uint8_t kExecute = 0x4B;
constexpr uint16_t kEnvironmentSegment = 0x002C;  // in the PSP
constexpr uint8_t kMiscellaneous = 255;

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
  r.ds = r.es = in.ws.segment();
  in.machine.Interrupt(kDosInterrupt, r);
  if (r.carry()) RaiseError(kMiscellaneous, Msg::ShellFailed);
}

}  // namespace lum
