/*
 * Lays out in DOS memory what a program finds when it starts. The environment is built as host
 * bytes first, since its length decides the first allocation; the PSP's block then takes the
 * largest free space. Both blocks get a placeholder owner until the PSP's segment is known, and
 * then belong to the PSP.
 */
#include "platform/dos/program_segment.h"

#include <algorithm>
#include <new>
#include <optional>

extern char** environ;

namespace pc {

namespace {
constexpr size_t kMaxEnvironment = 32768;
// The tail field is 128 bytes at 80h: a length byte, 126 characters and the closing 0Dh fill it
// exactly, up to FFh.
constexpr size_t kMaxTail = 126;

// The '=' is part of the comparison, so looking for PATH does not find PATHEXT.
bool HasName(const std::vector<std::string>& env, const std::string& name) {
  return std::any_of(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
}

// The value of the first "NAME=" entry, or nothing.
std::optional<std::string> ValueOf(const std::vector<std::string>& env, const std::string& name) {
  for (const std::string& e : env)
    if (e.rfind(name + "=", 0) == 0) return e.substr(name.size() + 1);
  return std::nullopt;
}

// An unused FCB: drive 0 for the default drive, then eleven blanks for name and extension.
void Blank(Memory& m, uint16_t seg, uint16_t fcb) {
  m.Write8(seg, fcb, 0);
  for (int i = 1; i <= 11; ++i) m.Write8(seg, uint16_t(fcb + i), ' ');
}
}  // namespace

std::string CommandProcessor(const std::vector<std::string>& host_environment) {
  std::optional<std::string> path = ValueOf(host_environment, "COMSPEC");
  // SHELL counts only when COMSPEC is absent: a COMSPEC that is empty or holds a DOS path gives ""
  // even if SHELL is usable.
  if (!path) path = ValueOf(host_environment, "SHELL");
  return path && !path->empty() && (*path)[0] == '/' ? *path : std::string();
}

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

std::vector<uint8_t> BuildEnvironmentBlock(const std::vector<std::string>& host_environment,
                                           const std::string& program_path) {
  std::vector<std::string> env = host_environment;
  if (!HasName(env, "COMSPEC")) {
    if (std::optional<std::string> shell = ValueOf(host_environment, "SHELL")) env.push_back("COMSPEC=" + *shell);
  }
  std::vector<uint8_t> block;
  // Room for the empty string, the word 1, and the path with its zero: 14 bytes for a path of 10
  // characters.
  const size_t trailer = 1 + 2 + program_path.size() + 1;
  for (const std::string& e : env) {
    if (e.find('=') == std::string::npos || e.empty() || e[0] == '=') continue;
    // An entry that is too long is passed over, but a shorter one after it may still fit.
    if (block.size() + e.size() + 1 + trailer > kMaxEnvironment) continue;
    block.insert(block.end(), e.begin(), e.end());
    block.push_back(0);
  }
  if (block.empty()) block.push_back(0);  // an empty environment is still two zero bytes
  block.push_back(0);
  block.push_back(1);
  block.push_back(0);
  block.insert(block.end(), program_path.begin(), program_path.end());
  block.push_back(0);
  return block;
}

std::string CommandTailFromArguments(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& a : arguments) tail += " " + a;
  if (tail.size() > kMaxTail) tail.resize(kMaxTail);
  return tail;
}

ProgramSegment CreateProgramSegment(Machine& machine, MemoryArena& arena, const std::string& command_tail,
                                    const std::vector<std::string>& host_environment,
                                    const std::string& program_path) {
  Memory& m = machine.memory();
  const std::vector<uint8_t> env = BuildEnvironmentBlock(host_environment, program_path);
  // Rounded up to whole paragraphs: 33 bytes take 3.
  const auto env_paragraphs = uint16_t((env.size() + 15) / 16);
  // The owner must not be 0 here, or the next allocation would see this block as free.
  const MemoryArena::Result env_block = arena.Allocate(env_paragraphs, 0xFFFF);
  if (env_block.error) throw std::bad_alloc();
  const MemoryArena::Result psp_block = arena.AllocateLargest(0xFFFF);
  // The PSP alone needs 10h paragraphs, which is 256 bytes.
  if (psp_block.error || arena.BlockSize(psp_block.segment) < 0x10) throw std::bad_alloc();
  const uint16_t psp = psp_block.segment;

  arena.SetOwner(env_block.segment, psp);
  arena.SetOwner(psp, psp);

  for (size_t i = 0; i < env.size(); ++i) m.Write8(env_block.segment, uint16_t(i), env[i]);
  for (uint32_t i = 0; i < 0x100; ++i) m.Write8(psp, uint16_t(i), 0);
  m.Write8(psp, 0x00, 0xCD);  // INT 20h
  m.Write8(psp, 0x01, 0x20);
  m.Write16(psp, 0x02, arena.BlockEnd(psp));
  // Each vector is stored offset first: 22h at 0Ah, 23h at 0Eh, 24h at 12h.
  for (int i = 0; i < 3; ++i) {  // the terminate, Ctrl-Break and critical-error vectors
    const FarPointer v = machine.Vector(uint8_t(0x22 + i));
    m.Write16(psp, uint16_t(0x0A + 4 * i), v.offset);
    m.Write16(psp, uint16_t(0x0C + 4 * i), v.segment);
  }
  m.Write16(psp, 0x16, psp);  // the first process is its own parent
  const uint8_t handles[5] = {1, 1, 1, 0, 2};  // CON, CON, CON, AUX, PRN
  // FFh marks a handle that is not open.
  for (int i = 0; i < 20; ++i) m.Write8(psp, uint16_t(0x18 + i), i < 5 ? handles[i] : 0xFF);
  m.Write16(psp, 0x2C, env_block.segment);
  // The handle table's size, then a far pointer to it, here to the table inside this PSP at 18h.
  m.Write16(psp, 0x32, 20);
  m.Write16(psp, 0x34, 0x18);
  m.Write16(psp, 0x36, psp);
  m.Write8(psp, 0x50, 0xCD);  // INT 21h, RETF
  m.Write8(psp, 0x51, 0x21);
  m.Write8(psp, 0x52, 0xCB);
  Blank(m, psp, 0x5C);
  Blank(m, psp, 0x6C);
  // The tail may not come from CommandTailFromArguments, so the limit is applied again; a longer
  // one would run into the program's area at 100h.
  const std::string tail = command_tail.substr(0, kMaxTail);
  m.Write8(psp, 0x80, uint8_t(tail.size()));
  for (size_t i = 0; i < tail.size(); ++i) m.Write8(psp, uint16_t(0x81 + i), uint8_t(tail[i]));
  m.Write8(psp, uint16_t(0x81 + tail.size()), 0x0D);
  return ProgramSegment{psp, env_block.segment};
}

}  // namespace pc
