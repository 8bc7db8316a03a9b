#pragma once
// The 8.3 name fields of a DOS file control block ("GAME    LUM": eight
// name characters and three extension characters, upper case, padded with
// spaces) and DOS's wildcard rule, which compares such fields position by
// position: "?" matches any character, including the padding, and "*" is
// "?" up to the end of its field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

using FcbName = std::array<uint8_t, 11>;

struct FcbParse {
  size_t consumed = 0;       // bytes of the text used up
  int drive = -1;            // 0 = A: when the text named a drive
  bool has_name = false;     // a name part was present
  bool has_extension = false;
  FcbName fields{};          // blank where a part was absent
  bool wildcards = false;    // a "?" is in the fields
};

// Parses a name the way function 29h does, from the start of text;
// skip_separator also steps over one leading ":;.,=+" (parse control bit 0).
FcbParse ParseFcbName(std::string_view text, bool skip_separator);

// The fields of a name found on the host, or nothing when the name has no
// 8.3 form (too long, more than one dot, characters DOS does not allow).
// "." and ".." get the forms DOS stores for them.
std::optional<FcbName> FcbNameOf(std::string_view host_name);

bool MatchesPattern(const FcbName& pattern, const FcbName& name);
bool HasWildcards(std::string_view name);
// Characters that DOS never accepts in a name it creates, and a leading dot.
bool IsValidNewName(std::string_view name);
// The name DOS gives a longer one, case kept: the part before the first dot
// cut to eight characters and the part after it to three, up to a second
// dot ("VeryLongName.Text" is "VeryLong.Tex"). A name that has an 8.3 form
// keeps it.
std::string ShortNameOf(std::string_view name);

}  // namespace pc
