#include "platform/machine/core_exit.h"

#include <csetjmp>
#include <csignal>
#include <cstdlib>

namespace pc {

namespace {

// Where a leave lands; none outside the core. One processor runs on one
// thread at a time, so the handler's nesting count needs no lock.
thread_local sigjmp_buf* t_landing = nullptr;
struct sigaction g_previous {};
int g_installed = 0;

[[noreturn]] void Leave(CoreExit how) {
  sigjmp_buf* landing = t_landing;
  t_landing = nullptr;
  siglongjmp(*landing, int(how));
}

void OnArithmeticTrap(int signal, siginfo_t* info, void* context) {
  if (t_landing) Leave(CoreExit::kArithmeticTrap);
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

CoreExit RunCore(void (*core)(void*), void* argument) {
  sigjmp_buf landing;
  sigjmp_buf* const outer = t_landing;
  if (const int how = sigsetjmp(landing, 0); how != 0) {
    t_landing = outer;
    return CoreExit(how);
  }
  t_landing = &landing;
  core(argument);
  t_landing = outer;
  return CoreExit::kReturned;
}

void AbandonCore() {
  if (!t_landing) std::abort();  // only ever called from inside the core
  Leave(CoreExit::kAbandoned);
}

CoreExitsAway::CoreExitsAway() : saved_(t_landing) { t_landing = nullptr; }
CoreExitsAway::~CoreExitsAway() { t_landing = static_cast<sigjmp_buf*>(saved_); }

}  // namespace pc
