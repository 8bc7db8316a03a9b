#pragma once
// The text screen as plain UTF-8 lines, as a program left it: what a run on
// the terminal's alternate screen leaves behind on the main screen once it
// ends, as DOS left a program's last screen in view.
#include <string>

#include "platform/bios/text_screen.h"

namespace pc {

// The active page's rows from the top to the last one that holds more than
// blanks, trailing blanks cut, each ended by LF; empty in a graphics mode or
// for a blank screen.
std::string ScreenAsText(const TextScreen& screen);

}  // namespace pc
