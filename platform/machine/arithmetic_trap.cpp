#include "platform/machine/arithmetic_trap.h"

#include <csetjmp>
#include <csignal>

namespace pc {

namespace {

// Where a trap inside the core lands; none outside it. One processor runs
// on one thread at a time, so the handler's nesting count needs no lock.
thread_local sigjmp_buf* t_landing = nullptr;
struct sigaction g_previous {};
int g_installed = 0;

void OnArithmeticTrap(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* landing = t_landing) {
    t_landing = nullptr;
    siglongjmp(*landing, 1);
  }
  // Not the core's: as if this handler had never been there.
  if (g_previous.sa_flags & SA_SIGINFO) return g_previous.sa_sigaction(signal, info, context);
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) return g_previous.sa_handler(signal);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGFPE, &fallback, nullptr);
  raise(SIGFPE);
}

}  // namespace

ArithmeticTrapHandler::ArithmeticTrapHandler() {
  if (g_installed++ > 0) return;
  struct sigaction ours {};
  ours.sa_sigaction = OnArithmeticTrap;
  sigemptyset(&ours.sa_mask);
  // Not blocked while handled: the jump out leaves the signal mask as it was.
  ours.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(SIGFPE, &ours, &g_previous);
}

ArithmeticTrapHandler::~ArithmeticTrapHandler() {
  if (--g_installed > 0) return;
  sigaction(SIGFPE, &g_previous, nullptr);
}

bool RunCatchingArithmeticTraps(void (*core)(void*), void* argument) {
  sigjmp_buf landing;
  sigjmp_buf* const outer = t_landing;
  if (sigsetjmp(landing, 0) != 0) {
    t_landing = outer;
    return false;
  }
  t_landing = &landing;
  core(argument);
  t_landing = outer;
  return true;
}

ArithmeticTrapsAway::ArithmeticTrapsAway() : saved_(t_landing) { t_landing = nullptr; }
ArithmeticTrapsAway::~ArithmeticTrapsAway() { t_landing = static_cast<sigjmp_buf*>(saved_); }

}  // namespace pc
