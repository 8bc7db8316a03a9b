// lumbasic: the interpreter on its own virtual PC. A program file named on
// the command line is loaded and run; otherwise the prompt waits for lines.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "interpreter/core/interpreter.h"
#include "interpreter/core/large_stack.h"
#include "interpreter/core/session.h"
#include "interpreter/host/channels.h"
#include "platform/dos/process_exit.h"
#include "platform/host/audio_output.h"
#include "platform/host/resident_link_client.h"
#include "platform/host/signals.h"
#include "platform/virtual_pc.h"

namespace {

constexpr int kUsageError = 2;

void PrintUsage() {
  std::puts(
      "Usage: lumbasic [PROGRAM[.LUM]]\n"
      "\n"
      "Starts the LUM BASIC interpreter. With a program file, loads and runs it;\n"
      "without, shows the prompt \">\" and reads lines from the keyboard or, when\n"
      "standard input is not a terminal, from standard input (the end of the\n"
      "input leaves the interpreter as BYE does).\n"
      "\n"
      "Options:\n"
      "  --help       show this text and exit\n"
      "  --version    show the version and exit\n"
      "\n"
      "Environment:\n"
      "  LUM_DRIVES   map DOS drives to directories, e.g. C=/path,D=/other\n"
      "               (default: C: is the current directory)\n"
      "  LUM_PRINTER  file, or |command, that receives printer output\n"
      "               (default: LPT1.TXT in drive C:'s directory)\n"
      "  LUMBASIC_AUDIO  wav:FILE records the speaker, none silences it\n"
      "               (default: the default audio device)\n"
      "  LUMBASIC_DISPLAY  blocks, sixel, window or none: how graphics modes\n"
      "               are shown (default: sixel where the terminal draws it,\n"
      "               else half blocks)\n"
      "  LUMBASIC_SCREENSHOT  FILE.png receives a picture of the screen at the end\n"
      "\n"
      "Exit status: 28 after BYE, QUIT, SYSTEM, *BYE, *DOS or the end of piped\n"
      "input; 1 when memory is short or the virtual PC itself failed (the reason\n"
      "on standard error); 141 when standard output was closed.");
}

// Bytes still held in channel buffers reach their files whatever ended the
// run: BYE, a program's own DOS exit, standard output closed under us, a
// signal, a fault of the virtual PC. How the run ends is decided already, so
// a channel that cannot be written out does not change it.
void WriteOutChannels(lum::Interpreter& in) {
  try {
    lum::FlushAllChannels(in);
  } catch (...) {
  }
}

int RunInterpreter(const std::vector<std::string>& arguments) {
  const pc::VirtualPcOptions options = pc::VirtualPcOptions::ForProcess(arguments);
  // Told before the screen is taken over; the speaker then stays silent.
  if (const std::string problem = pc::AudioOutput::Problem(options.audio); !problem.empty())
    std::fprintf(stderr, "lumbasic: LUMBASIC_AUDIO: %s\n", problem.c_str());
  if (!options.display.problem.empty())
    std::fprintf(stderr, "lumbasic: LUMBASIC_DISPLAY: %s\n", options.display.problem.c_str());
  pc::VirtualPc vpc(options);
  lum::Interpreter in(vpc.machine());
  in.ws = lum::Workspace(vpc.machine().memory().At(vpc.psp_segment()), vpc.psp_segment());
  // A resident sound handler of this user, now or later, answers INT 80h;
  // Escape gives up a call it holds (a full queue, the beat wait).
  pc::InstallResidentLinkIfListening(vpc.machine(), [&in] { return in.escape_flag != 0; });
  int code = 0;
  int signal = 0;
  std::string failure;
  lum::RunWithLargeStack([&] {
    try {
      code = lum::RunLumBasic(in, options.command_tail);
    } catch (const pc::ProcessExit& exit) {
      code = exit.code;
    } catch (const pc::TerminationSignal& terminated) {
      signal = terminated.signal;
    } catch (const std::exception& fault) {
      // The virtual PC cannot go on (a program pointed DOS itself where no
      // code runs, say): nothing is left that could report a BASIC error, so
      // say why on the way out.
      failure = fault.what();
      code = 1;
    }
    WriteOutChannels(in);
  });
  try {
    vpc.Flush();
    vpc.WriteExitScreenshot();
  } catch (const pc::ProcessExit& closed) {
    // The reader of standard output went away before the last bytes.
    if (failure.empty()) code = closed.code;
  }
  if (signal != 0) pc::DieBySignal(signal);
  if (!failure.empty()) std::fprintf(stderr, "lumbasic: %s\n", failure.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments[0] == "--help") {
    PrintUsage();
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "--version") {
    std::printf("lumbasic %s\n", LUM_VERSION);
    return 0;
  }
  if (!arguments.empty() && arguments[0].rfind("--", 0) == 0) {
    std::fprintf(stderr, "lumbasic: unknown option %s (try --help)\n", arguments[0].c_str());
    return kUsageError;
  }
  try {
    return RunInterpreter(arguments);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "lumbasic: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "lumbasic: not enough memory\n");
    return 1;
  }
}
