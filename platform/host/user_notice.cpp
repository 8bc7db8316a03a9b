#include "platform/host/user_notice.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace pc {
namespace {

bool g_holding = false;
std::vector<std::string> g_held;

void Write(const std::string& line) { std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str()); }

}  // namespace

void TellUser(const std::string& line) {
  if (g_holding) {
    g_held.push_back(line);
    return;
  }
  Write(line);
}

void HoldUserNotices() { g_holding = true; }

void WriteHeldUserNotices() {
  g_holding = false;
  for (const std::string& line : g_held) Write(line);
  g_held.clear();
}

}  // namespace pc
