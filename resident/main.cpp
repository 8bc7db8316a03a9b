// midires: the resident sound and MIDI handler for the Kelvo card.
#include <cstdio>
#include <cstring>

#include "platform/host/resident_link_client.h"
#include "resident/resident_process.h"

namespace {

// Goes to standard output for --help and to standard error after an unknown argument.
constexpr const char* kUsage =
    "Usage: midires [--foreground]\n"
    "       midires --stop | --help | --version\n"
    "\n"
    "Installs the resident sound and MIDI handler: it tests for the Kelvo card,\n"
    "then stays in the background and serves the SOUND and ENVELOPE statements\n"
    "of every lumbasic you run. A second midires takes over from the first.\n"
    "\n"
    "  --foreground  stay attached to the terminal (end it with Ctrl-C)\n"
    "  --stop        end the resident handler\n"
    "  --help        show this help\n"
    "  --version     show the version\n"
    "\n"
    "Environment:\n"
    "  KELVO=absent           behave as if the card were missing\n"
    "  KELVO_AUDIO=wav:FILE   record the sound generator (none: no sound)\n"
    "  KELVO_MIDI=alsa:NAME   connect the \"Kelvo MIDI\" sequencer port to NAME\n"
    "  KELVO_MIDI=smf:FILE    record MIDI to a standard MIDI file\n"
    "  KELVO_MIDI=log:FILE    log each MIDI message with its tick\n"
    "  KELVO_MIDI=none        no MIDI output\n"
    "  KELVO_AY_LOG=FILE      log each sound generator register write\n";

// The exit status is 0 when StopHandler reports success, otherwise 1 with a message.
int Stop() {
  if (pc::ResidentLinkClient::StopHandler()) return 0;
  std::fputs("midires: no resident handler is running\n", stderr);
  return 1;
}

}  // namespace

// Arguments are taken from left to right, and the first one other than --foreground settles the
// run: "--foreground --stop" stops the handler, and "--help --bad" prints the help and returns 0
// without looking at --bad.
int main(int argc, char** argv) {
  midi::ResidentOptions options;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(arg, "--version")) {
      std::puts("midires 1.02");
      return 0;
    }
    if (!std::strcmp(arg, "--stop")) return Stop();
    if (!std::strcmp(arg, "--foreground")) {
      options.foreground = true;
      continue;
    }
    std::fprintf(stderr, "midires: unknown argument '%s'\n%s", arg, kUsage);
    // A status of 2 keeps a mistyped argument apart from the 1 that --stop returns when no handler
    // is running.
    return 2;
  }
  // Reached only with no arguments or with nothing but --foreground, which may be repeated without
  // effect.
  return midi::RunResident(options);
}
