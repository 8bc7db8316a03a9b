#pragma once
// The StarCommandTable: every star command's name and what it does, in the
// table's order, and the lookup that folds lower case and takes "." as the
// end of an abbreviation.
#include <cstdint>
#include <span>
#include <string_view>

#include "interpreter/services/command_text.h"

namespace lum {

enum class StarAction : uint8_t {
  Leave, Delete, Catalogue, ResetDisks, SelectDrive, Exec, Nothing,
  MemoryLoad, Opt, Rename, MemorySave, Spool, Type, kCount
};

struct StarCommand {
  std::string_view name;
  StarAction action;
};

std::span<const StarCommand> StarCommandTable();

// The entry a command text names, with the text moved past the name (and its
// "." if abbreviated); "Bad command" when there is none.
const StarCommand& LookUpStarCommand(CommandText& text);

// Error 254 "Bad command": a command or argument no handler takes.
[[noreturn]] void RaiseBadCommand();

}  // namespace lum
