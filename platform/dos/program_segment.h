#pragma once
// Loading a program the way DOS does before its first instruction: an
// environment block, then the program segment prefix (PSP) with the command
// tail at offset 80h, in a block that takes the rest of conventional memory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/memory_arena.h"
#include "platform/machine/machine.h"

namespace pc {

struct ProgramSegment {
  uint16_t psp = 0;
  uint16_t environment = 0;
};

// The environment block: "NAME=value" strings, an empty string, the word 1
// and the program's own path. COMSPEC comes from SHELL when the host has no
// COMSPEC, as the DOS command processor always set it. Entries that would
// take the block past DOS's 32 KB are left out.
std::vector<uint8_t> BuildEnvironmentBlock(const std::vector<std::string>& host_environment,
                                           const std::string& program_path);
// The command processor: the value of COMSPEC, else of SHELL, the same rule
// as the environment block's. Only an absolute host path names one; anything
// else gives "" (none).
std::string CommandProcessor(const std::vector<std::string>& host_environment);
// The host's own environment, as "NAME=value" strings.
std::vector<std::string> HostEnvironment();

// The DOS command tail for arguments: each after one blank, at most 126
// characters (DOS's limit; the rest is cut off).
std::string CommandTailFromArguments(const std::vector<std::string>& arguments);

// Builds the environment and the PSP in the arena; throws std::bad_alloc when
// even the environment does not fit.
ProgramSegment CreateProgramSegment(Machine& machine, MemoryArena& arena, const std::string& command_tail,
                                    const std::vector<std::string>& host_environment,
                                    const std::string& program_path);

}  // namespace pc
