#include "resident/resident_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/audio_output.h"
#include "platform/host/midi_event_log.h"
#include "platform/host/midi_sink.h"
#include "platform/host/resident_link_server.h"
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

void PrintToConsole(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The files the settings name must be writable before the handler goes
// resident: afterwards nobody would see the complaint.
bool OutputFilesWritable(std::string& error) {
  for (const std::string& file :
       {pc::MidiSinkFile(Setting("KELVO_MIDI")), Setting("KELVO_AY_LOG"), pc::AudioOutput::File(Setting("KELVO_AUDIO"))}) {
    if (file.empty()) continue;
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = file + ": " + std::strerror(errno);
      return false;
    }
    close(fd);
  }
  return true;
}

void DetachFromTerminal() {
  setsid();
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    if (null > 2) close(null);
  }
}

// The resident life: the card's outputs open, ticks delivered by the host's
// clock, callers served between them, until a stop request, a signal, or a
// newer handler taking the socket over.
void ServeUntilStopped(ResidentPc& pc, pc::ResidentLinkServer& server, bool detach) {
  pc::Machine& machine = pc.machine();
  ResidentHandler& handler = pc.handler();
  pc::KelvoCard& card = *pc.card();
  const uint64_t start_ns = machine.clock().NowNs();
  auto ticks = [&handler] { return handler.tick_handler().ticks(); };

  // Relative file names in the settings are taken from where midires started.
  pc::MidiStream midi(pc::OpenMidiSink(Setting("KELVO_MIDI"), start_ns));
  std::unique_ptr<pc::GeneratorRegisterLog> register_log;
  if (!Setting("KELVO_AY_LOG").empty()) register_log = pc::GeneratorRegisterLog::Open(Setting("KELVO_AY_LOG"));
  std::unique_ptr<pc::AudioOutput> audio = pc::AudioOutput::Open(Setting("KELVO_AUDIO"));
  pc::AudioPump pump(
      *audio, [&card](std::span<int16_t> out) { card.generator().Render(out, pc::AudioOutput::kSampleRate); },
      start_ns);
  if (detach) {
    if (chdir("/") != 0) {
      // Staying in the start directory is harmless.
    }
    DetachFromTerminal();
  }

  card.serial().SetByteObserver([&](uint8_t byte, uint64_t time_ns) { midi.Byte(byte, time_ns, ticks()); });
  card.generator().SetWriteObserver([&](uint8_t reg, uint8_t value) {
    if (register_log) register_log->Write(ticks(), reg, value);
  });
  handler.SetBeforeTick([&] { pump.AdvanceTo(machine.clock().NowNs()); });

  LinkedResident linked(pc, server);
  constexpr uint64_t kMaxWaitNs = 100'000'000;
  while (!g_signalled && !linked.stop_requested() && !server.Superseded()) {
    linked.RunOnce(kMaxWaitNs);
    pump.AdvanceTo(machine.clock().NowNs());
  }
  card.serial().SetByteObserver({});
  card.generator().SetWriteObserver({});
  handler.SetBeforeTick({});
}

}  // namespace

int RunResident(const ResidentOptions& options) {
  ResidentPc pc;
  if (!pc.handler().InstallHandlers(PrintToConsole)) return 0;
  std::string error;
  if (!OutputFilesWritable(error)) {
    std::fprintf(stderr, "midires: %s\n", error.c_str());
    return 1;
  }
  auto server = pc::ResidentLinkServer::Listen(error);
  if (!server) {
    std::fprintf(stderr, "midires: %s\n", error.c_str());
    return 1;
  }
  CatchEndingSignals();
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
