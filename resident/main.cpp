// midires: the resident sound and MIDI handler for the Kelvo card.
#include <getopt.h>

#include <cstdio>
#include <string>

#include "platform/host/option_reader.h"
#include "platform/host/resident_link_client.h"
#include "resident/resident_process.h"

namespace {

// Turns the command line into one of three outcomes: text printed at once, a stop request to the
// running handler, or a resident run. Options are gathered first and acted on only after the whole
// line has parsed, except help and version, which end the run where they are met. Exit code 2 is
// kept for usage errors, apart from the 1 of a failed stop or installation.
constexpr const char* kUsage =
    "Usage: midires [-f|--foreground]\n"
    "       midires --stop | -h|--help | -V|--version\n"
    "\n"
    "Installs the resident sound and MIDI handler: it tests for the Kelvo card,\n"
    "then stays in the background and serves the SOUND and ENVELOPE statements\n"
    "of every lumbasic you run. A second midires takes over from the first.\n"
    "\n"
    "  -f, --foreground  stay attached to the terminal (end it with Ctrl-C)\n"
    "      --stop        end the resident handler\n"
    "  -h, --help        show this help\n"
    "  -V, --version     show the version\n"
    "\n"
    "Environment:\n"
    "  KELVO=absent           behave as if the card were missing\n"
    "  KELVO_AUDIO=wav:FILE   record the sound generator (none: no sound)\n"
    "  KELVO_MIDI=alsa:NAME   connect the \"Kelvo MIDI\" sequencer port to NAME\n"
    "  KELVO_MIDI=smf:FILE    record MIDI to a standard MIDI file\n"
    "  KELVO_MIDI=log:FILE    log each MIDI message with its tick\n"
    "  KELVO_MIDI=none        no MIDI output\n"
    "  KELVO_AY_LOG=FILE      log each sound generator register write\n"
    "\n"
    "See midires(1) for more.\n";

constexpr int kUsageError = 2;
// Above any character code, so the long-only option cannot collide with a short option's letter.
enum LongOnly : int { kStopOption = 256 };
constexpr option kOptions[] = {
    {"foreground", no_argument, nullptr, 'f'},
    {"stop", no_argument, nullptr, kStopOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "midires: %s\nTry 'midires --help' for more information.\n", problem.c_str());
  return kUsageError;
}

int Stop() {
  if (pc::ResidentLinkClient::StopHandler()) return 0;
  std::fputs("midires: no resident handler is running\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  midi::ResidentOptions options;
  bool stop = false;
  std::string problem;
  for (;;) {
    // The leading plus ends parsing at the first operand, which leaves optind on it for the check
    // after the loop.
    const int c = pc::host::NextOption(argc, argv, "+fhV", kOptions, problem);
    if (c == -1) break;
    switch (c) {
      case 'h': std::fputs(kUsage, stdout); return 0;
      case 'V': std::puts("midires 1.02"); return 0;
      case 'f': options.foreground = true; break;
      // Only noted here: "midires --stop extra" must fail with 2 and leave the handler running.
      case kStopOption: stop = true; break;
      default: return UsageError(problem);
    }
  }
  if (optind < argc) return UsageError(std::string("unexpected argument '") + argv[optind] + "'");
  // Stop wins over -f when both are given.
  if (stop) return Stop();
  // When going into the background, the installing process leaves by _exit inside this call, and
  // only the child returns from it.
  return midi::RunResident(options);
}
