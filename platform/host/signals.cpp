/*
 * Ordinary signals become one byte in a pipe, while crash signals restore the terminal and then
 * kill the process through DieBySignal. The restore routine sits in an atomic slot that is emptied
 * as it is taken, so a second caller or a crash inside the routine does not run it again. Until
 * installation succeeds, SignalPipeFd returns -1.
 */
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
}  // namespace

void InstallSignalHandlers() {
  if (g_pipe[0] >= 0) return;
  if (pipe(g_pipe) != 0) return;
  for (int fd : g_pipe) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Non-blocking, so a full pipe drops the byte instead of hanging the handler.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  struct sigaction forward {};
  forward.sa_handler = Forward;
  sigemptyset(&forward.sa_mask);
  forward.sa_flags = SA_RESTART;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) sigaction(s, &forward, nullptr);
  struct sigaction crash {};
  crash.sa_handler = Crash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &crash, nullptr);
  signal(SIGPIPE, SIG_IGN);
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
