#include "resident/resident_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/resident_link_server.h"
#include "platform/host/shared_kelvo_card.h"
#include "resident/card_outputs.h"
#include "resident/linked_resident.h"
#include "resident/resident_pc.h"

namespace midi {
namespace {

volatile sig_atomic_t g_signalled = 0;

void OnSignal(int) { g_signalled = 1; }

void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

// Whatever the shell handed down above standard error (a pipe to a reader
// that waits for its end, a make jobserver) would be held for the handler's
// whole resident life.
void CloseInheritedDescriptors() {
  if (close_range(3, ~0U, 0) == 0) return;
  const long open_max = sysconf(_SC_OPEN_MAX);
  for (long fd = 3; fd < (open_max > 0 && open_max < 65536 ? open_max : 65536); ++fd) close(int(fd));
}

// Every caller holds a connection; as many as the hard limit allows.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

void PrintToConsole(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void DetachFromTerminal() {
  setsid();
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    if (null > 2) close(null);
  }
}

// The resident life: ticks delivered by the host's clock and callers served
// between them, until a stop request, a signal, or a newer handler taking
// the socket over.
void ServeUntilStopped(ResidentPc& pc, pc::ResidentLinkServer& server, bool detach) {
  CardOutputs outputs(pc);
  if (detach) {
    if (chdir("/") != 0) {
      // Staying in the start directory is harmless.
    }
    DetachFromTerminal();
  }
  LinkedResident linked(pc, server);
  constexpr uint64_t kMaxWaitNs = 100'000'000;
  while (!g_signalled && !linked.stop_requested() && !server.Superseded()) {
    linked.RunOnce(kMaxWaitNs);
    outputs.Pump();
  }
}

}  // namespace

int RunResident(const ResidentOptions& options) {
  CloseInheritedDescriptors();
  RaiseDescriptorLimit();
  // The one card that every program of the user has on its bus.
  std::shared_ptr<pc::KelvoCardMemory> card;
  std::string error;
  if (pc::KelvoCard::PresentByEnvironment() && !(card = pc::OpenSharedKelvoCard(error))) {
    std::fprintf(stderr, "midires: %s\n", error.c_str());
    return 1;
  }
  ResidentPc pc(std::make_unique<pc::HostClock>(), card);
  if (!pc.handler().InstallHandlers(PrintToConsole)) return 0;
  for (const std::string& problem : CardOutputs::SettingProblems())
    std::fprintf(stderr, "midires: %s\n", problem.c_str());
  if (!CardOutputs::FilesWritable(error)) {
    std::fprintf(stderr, "midires: %s\n", error.c_str());
    return 1;
  }
  // Caught before the socket appears: whoever sees it may send SIGTERM at
  // once, and a handler killed outright would leave the socket behind.
  CatchEndingSignals();
  auto server = pc::ResidentLinkServer::Listen(error);
  if (!server) {
    std::fprintf(stderr, "midires: %s\n", error.c_str());
    return 1;
  }
  PrintToConsole(kInstalled);
  if (!options.foreground) {
    const pid_t child = fork();
    if (child < 0) {
      std::fprintf(stderr, "midires: cannot go resident: %s\n", std::strerror(errno));
      return 1;
    }
    // The installing run ends here, as a resident DOS program's did; the
    // socket now belongs to the child, so nothing of it is torn down.
    if (child > 0) _exit(0);
  }
  ServeUntilStopped(pc, *server, !options.foreground);
  return 0;
}

}  // namespace midi
