#include "interpreter/services/star_command_table.h"

#include "interpreter/core/errors.h"

namespace lum {
namespace {

constexpr uint8_t kErrorBadCommand = 254;

// Sorted by first letter, which the lookup relies on; an abbreviation takes
// the first entry it matches (*D. is *DELETE).
constexpr StarCommand kStarCommandTable[] = {
    {"BYE", StarAction::Leave},         {"DELETE", StarAction::Delete},
    {"DEL", StarAction::Delete},        {"DIR", StarAction::Catalogue},
    {"DISC", StarAction::ResetDisks},   {"DISK", StarAction::ResetDisks},
    {"DOS", StarAction::Leave},         {"DRIVE", StarAction::SelectDrive},
    {"ERA", StarAction::Delete},        {"EXEC", StarAction::Exec},
    {"FX", StarAction::Nothing},        {"LOAD", StarAction::MemoryLoad},
    {"OPT", StarAction::Opt},           {"RENAME", StarAction::Rename},
    {"REN", StarAction::Rename},        {"RESET", StarAction::ResetDisks},
    {"SAVE", StarAction::MemorySave},   {"SPOOL", StarAction::Spool},
    {"TYPE", StarAction::Type},
};

// Bit 7 off, and lower case to upper case.
uint8_t Fold(uint8_t c) {
  c &= 0x7F;
  return c >= 0x60 ? uint8_t(c & ~0x20) : c;
}

// The text matches when it spells the whole name, or a start of it ended by
// ".". The "." is compared folded like the letters, so AEh ends a name too.
bool Matches(std::string_view name, CommandText& attempt) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (i > 0 && Fold(attempt.Peek()) == '.') {
      attempt.Advance();
      return true;
    }
    if (Fold(attempt.Peek()) != uint8_t(name[i])) return false;
    attempt.Advance();
  }
  return true;
}

}  // namespace

std::span<const StarCommand> StarCommandTable() { return kStarCommandTable; }

const StarCommand& LookUpStarCommand(CommandText& text) {
  const uint8_t first = Fold(text.Peek());
  for (const StarCommand& entry : kStarCommandTable) {
    // No later entry can start with a lower letter.
    if (first < uint8_t(entry.name[0])) break;
    CommandText attempt = text;
    if (first == uint8_t(entry.name[0]) && Matches(entry.name, attempt)) {
      text = attempt;
      return entry;
    }
  }
  RaiseBadCommand();
}

void RaiseBadCommand() { RaiseError(kErrorBadCommand, Msg::BadCommand); }

}  // namespace lum
