#include "platform/host/user_notice.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc {
namespace {

// The held lines as standard error is to get them. A notice is told once
// for each cause, so this holds far more than a run tells; a line that
// finds no room is written at once, drawn over rather than lost.
constexpr size_t kHeldCapacity = 8192;
char g_held[kHeldCapacity];
// Published after the bytes it covers, for a signal handler that may
// interrupt TellUser on this thread or run on another.
std::atomic<size_t> g_held_length{0};
std::atomic<bool> g_holding{false};

std::string Formatted(const std::string& line) {
  return std::string(program_invocation_short_name) + ": " + line + "\n";
}

void WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= size_t(n);
  }
}

bool Hold(const std::string& text) {
  const size_t length = g_held_length.load(std::memory_order_relaxed);
  if (text.size() > kHeldCapacity - length) return false;
  std::memcpy(g_held + length, text.data(), text.size());
  g_held_length.store(length + text.size(), std::memory_order_release);
  return true;
}

}  // namespace

void TellUser(const std::string& line) {
  const std::string text = Formatted(line);
  if (g_holding.load() && Hold(text)) return;
  std::fflush(stderr);
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

void HoldUserNotices() { g_holding.store(true); }

void WriteHeldUserNotices() {
  g_holding.store(false);
  // Whoever takes the length writes the lines: a signal's path and the
  // ordinary one never write them twice.
  const size_t length = g_held_length.exchange(0, std::memory_order_acquire);
  WriteAll(STDERR_FILENO, g_held, length);
}

}  // namespace pc
