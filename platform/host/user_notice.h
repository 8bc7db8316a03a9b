#pragma once
// A line for the user about the host side of a run (the resident handler
// stopped answering, say): written to standard error, led by the program's
// name. While the terminal shows the virtual PC's screen a line written
// there would be drawn over at once, so lines are held meanwhile and written
// as soon as the terminal is given back (at the end of the run, or for a
// child process), on every way out, a signal's included.
#include <string>

namespace pc {

void TellUser(const std::string& line);

// The terminal session's part: hold lines while the screen is taken over,
// write them out when it is given back. WriteHeldUserNotices is
// async-signal-safe (the held lines wait ready-made for one write), so the
// emergency restore of the terminal can call it from a signal handler.
void HoldUserNotices();
void WriteHeldUserNotices();

}  // namespace pc
