#include "platform/host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace pc {

namespace {
int g_pipe[2] = {-1, -1};
std::atomic<void (*)()> g_restore{nullptr};

// May interrupt code that is about to read errno, so the value is put back after write.
void Forward(int signal) {
  const int saved = errno;
  const auto byte = char(signal);
  if (g_pipe[1] >= 0) (void)!write(g_pipe[1], &byte, 1);
  errno = saved;
}

void Crash(int signal) { DieBySignal(signal); }

// Every signal whose default action ends the process, apart from the
// faults below and the real-time signals: the main thread writes out the
// open files, gives the terminal back and then ends by the signal.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,  SIGXCPU,
                                  SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// The process itself is at fault: only the terminal is given back.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// A closed output shows as a failed write, a write past `ulimit -f` as a
// short one ("Disk full").
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
}  // namespace

void InstallSignalHandlers() {
  if (g_pipe[0] >= 0) return;
  if (pipe(g_pipe) != 0) return;
  for (int fd : g_pipe) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  struct sigaction forward {};
  forward.sa_handler = Forward;
  sigemptyset(&forward.sa_mask);
  forward.sa_flags = SA_RESTART;
  for (int s : kEndingSignals) sigaction(s, &forward, nullptr);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaction(s, &forward, nullptr);
  for (int s : {SIGINT, SIGWINCH}) sigaction(s, &forward, nullptr);
  struct sigaction crash {};
  crash.sa_handler = Crash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int s : kCrashSignals) sigaction(s, &crash, nullptr);
  for (int s : kIgnoredSignals) signal(s, SIG_IGN);
}

void RestoreDefaultSignals() {
  for (int s : kEndingSignals) signal(s, SIG_DFL);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signal(s, SIG_DFL);
  for (int s : {SIGINT, SIGWINCH}) signal(s, SIG_DFL);
  for (int s : kCrashSignals) signal(s, SIG_DFL);
  for (int s : kIgnoredSignals) signal(s, SIG_DFL);
}

int SignalPipeFd() { return g_pipe[0]; }

void SetEmergencyRestore(void (*restore)()) { g_restore.store(restore); }

void RunEmergencyRestore() {
  if (auto restore = g_restore.exchange(nullptr)) restore();
}

void DieBySignal(int signal) {
  RunEmergencyRestore();  // the terminal first, whoever calls this
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signal, &dfl, nullptr);
  // A signal is blocked while its own handler runs; without this, raise would only leave it
  // pending.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace pc
