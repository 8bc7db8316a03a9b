#pragma once
// Owning the terminal while the program runs: keys raw (no echo, no line
// editing, Ctrl-C as a byte) when the input is a terminal, and for a
// full-screen console the alternate screen without autowrap. Everything
// is put back when the session ends, on every way out: the destructor, exit(),
// and (through an async-signal-safe copy of the same steps) crash signals and
// the end by SIGTERM or SIGHUP.
#include <termios.h>

namespace pc {

class TerminalSession {
 public:
  // input_fd may be a pipe (keys stay as they are); output_fd is taken over
  // only when full_screen.
  TerminalSession(int input_fd, int output_fd, bool full_screen);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back for a while (a child process runs in it), and
  // takes it again.
  void Suspend();
  void Resume();
  // The terminal's bell, on the output when it is drawn on, else on the
  // keyboard's terminal.
  void RingBell();
  bool active() const { return active_; }
  // Mouse reports (every move, in the SGR form) on while a program uses
  // the mouse; every way out turns them off with the rest.
  void SetMouseReporting(bool on);
  // Asks the terminal for its attributes (the answer arrives as input).
  void AskAttributes();
  bool input_is_terminal() const { return input_is_terminal_; }

 private:
  void Enter();

  int input_fd_;
  int output_fd_;
  bool input_is_terminal_ = false;
  bool full_screen_ = false;
  termios saved_{};
  bool active_ = false;
  bool mouse_reporting_ = false;
};

}  // namespace pc
