#pragma once
// The ways a DOS process ends, carried as exceptions to the program's main so
// that it can write out its channels and restore the terminal first. None of
// them is a std::exception: no handler for host errors may swallow them.
#include <cstdint>

namespace pc {

// INT 21h 4Ch, INT 20h, the default Ctrl-Break handler; stay_resident for
// INT 27h and INT 21h 31h (the process's memory stays allocated).
struct ProcessExit {
  int code = 0;
  bool stay_resident = false;
  uint16_t resident_paragraphs = 0;
};

// SIGTERM or SIGHUP arrived: main writes out what it must, then ends the
// process by the signal, as such signals conventionally end a program.
struct TerminationSignal {
  int signal = 0;
};

// Standard output was closed under us (a reader that went away): the
// program ends quietly with this code.
constexpr int kOutputClosedExitCode = 141;

}  // namespace pc
