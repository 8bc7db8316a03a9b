/*
 * Settles the display from strings the caller passes in: the setting picks a kind, then a dumb
 * terminal may override it.
 */
#include "platform/host/display_choice.h"

#include <cstring>

namespace pc {

namespace {
struct Named {
  const char* name;
  DisplayChoice::Kind kind;
};
// kAuto has no name here, so "auto" is reported as a problem.
constexpr Named kKinds[] = {{"blocks", DisplayChoice::Kind::kBlocks},
                            {"sixel", DisplayChoice::Kind::kSixel},
                            {"window", DisplayChoice::Kind::kWindow},
                            {"none", DisplayChoice::Kind::kNone}};
}  // namespace

DisplayChoice DisplayChoice::From(const char* setting, const char* term, const char* no_color) {
  DisplayChoice c;
  if (setting != nullptr && *setting != '\0') {
    bool known = false;
    for (const Named& n : kKinds) {
      if (std::strcmp(setting, n.name) == 0) {
        c.kind = n.kind;
        known = true;
      }
    }
    if (!known)
      c.problem = std::string("\"") + setting + "\" is none of blocks, sixel, window, none; the display is chosen as if unset";
  }
  // An empty value counts as unset, while even "0" turns colour off.
  c.colour = no_color == nullptr || *no_color == '\0';
  const bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
  // Comes after the setting is read, so that even an explicit "sixel" becomes kNone; a window
  // stays.
  if (dumb && c.kind != Kind::kWindow) c.kind = Kind::kNone;
  return c;
}

}  // namespace pc
