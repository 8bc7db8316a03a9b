#include "platform/host/terminal_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/host/signals.h"
#include "platform/host/user_notice.h"

namespace pc {

namespace {
// In: the alternate screen, no autowrap (so the last cell never scrolls),
// cursor hidden until the first draw. Out: colours reset, autowrap and the
// cursor back, mouse reports off, the user's own screen again.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[H\x1b[2J";
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[?1003l\x1b[?1006l\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr char kMouseOnSequence[] = "\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOffSequence[] = "\x1b[?1003l\x1b[?1006l";
constexpr char kAttributesRequest[] = "\x1b[c";

// What the emergency restore needs, kept where a signal handler can reach it.
struct Saved {
  std::atomic<bool> armed{false};
  int input_fd = -1;
  int output_fd = -1;
  bool input_is_terminal = false;
  bool full_screen = false;
  termios modes{};
};
Saved g_saved;

void WriteAll(int fd, const char* s, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= size_t(w);
  }
}

// Async-signal-safe: only tcsetattr and write. The lines held for the user
// follow the terminal's own screen back, on a signal's way out as on any.
void EmergencyRestore() {
  if (!g_saved.armed.exchange(false)) return;
  if (g_saved.input_is_terminal) tcsetattr(g_saved.input_fd, TCSAFLUSH, &g_saved.modes);
  if (g_saved.full_screen) WriteAll(g_saved.output_fd, kLeaveSequence, sizeof kLeaveSequence - 1);
  WriteHeldUserNotices();
}

void AtExit() { EmergencyRestore(); }
}  // namespace

TerminalSession::TerminalSession(int input_fd, int output_fd, bool full_screen)
    : input_fd_(input_fd), output_fd_(output_fd), full_screen_(full_screen) {
  input_is_terminal_ = isatty(input_fd_) && tcgetattr(input_fd_, &saved_) == 0;
  static const bool registered = std::atexit(AtExit) == 0;
  (void)registered;
  Enter();
}

TerminalSession::~TerminalSession() { Suspend(); }

void TerminalSession::Enter() {
  if (active_) return;
  g_saved.input_fd = input_fd_;
  g_saved.output_fd = output_fd_;
  g_saved.input_is_terminal = input_is_terminal_;
  g_saved.full_screen = full_screen_;
  g_saved.modes = saved_;
  g_saved.armed = true;
  SetEmergencyRestore(EmergencyRestore);
  if (input_is_terminal_) {
    termios raw = saved_;
    raw.c_iflag &= tcflag_t(~(IXON | ICRNL | INLCR | IGNCR | BRKINT | INPCK | ISTRIP));
    raw.c_lflag &= tcflag_t(~(ECHO | ICANON | ISIG | IEXTEN));
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(input_fd_, TCSAFLUSH, &raw);
  }
  if (full_screen_) {
    WriteAll(output_fd_, kEnterSequence, sizeof kEnterSequence - 1);
    if (mouse_reporting_) WriteAll(output_fd_, kMouseOnSequence, sizeof kMouseOnSequence - 1);
    if (isatty(STDERR_FILENO)) HoldUserNotices();  // a line there would be drawn over
  }
  active_ = true;
}

void TerminalSession::SetMouseReporting(bool on) {
  if (on == mouse_reporting_) return;
  mouse_reporting_ = on;
  if (!active_ || !full_screen_) return;
  if (on) {
    WriteAll(output_fd_, kMouseOnSequence, sizeof kMouseOnSequence - 1);
  } else {
    WriteAll(output_fd_, kMouseOffSequence, sizeof kMouseOffSequence - 1);
  }
}

void TerminalSession::AskAttributes() {
  if (active_ && full_screen_ && input_is_terminal_) WriteAll(output_fd_, kAttributesRequest, sizeof kAttributesRequest - 1);
}

void TerminalSession::Suspend() {
  if (!active_) return;
  active_ = false;
  EmergencyRestore();
}

void TerminalSession::Resume() { Enter(); }

void TerminalSession::RingBell() {
  if (active_) WriteAll(full_screen_ ? output_fd_ : input_fd_, "\a", 1);
}

}  // namespace pc
