// lumbasic: the interpreter on its own virtual PC. A program named on the
// command line is loaded and run; otherwise the prompt waits for lines.
// --list and --tokenise convert programs without starting the interpreter.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "interpreter/command_line/conversion_command.h"
#include "interpreter/command_line/named_program.h"
#include "interpreter/command_line/options.h"
#include "interpreter/command_line/program_file.h"
#include "interpreter/command_line/usage.h"
#include "interpreter/core/interpreter.h"
#include "interpreter/core/large_stack.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/session.h"
#include "interpreter/services/channels.h"
#include "platform/dos/process_exit.h"
#include "platform/host/audio_output.h"
#include "platform/host/output_file_check.h"
#include "platform/host/resident_link_client.h"
#include "platform/host/screen_text.h"
#include "platform/host/signals.h"
#include "platform/virtual_pc.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
// EX_IOERR: an open file's last bytes could not be written out at the end, or
// printed bytes never reached the printer.
constexpr int kBytesLostExitCode = 74;

// Bytes still held in channel buffers reach their files whatever ended the
// run: BYE, a program's own DOS exit, standard output closed under us, a
// signal, a fault of the virtual PC. A channel that cannot be written out is
// told through in.channel_lost.
void WriteOutChannels(lum::Interpreter& in) {
  try {
    lum::FlushAllChannels(in, in.channel_lost);
  } catch (...) {
    // The virtual PC itself failed on the way: what was told stays told.
  }
}

struct RunEnd {
  int code = 0;
  int signal = 0;
  std::string failure;            // the virtual PC's own, for standard error
  std::vector<std::string> told;  // failure lines held back while the terminal was the screen
  std::string last_screen;        // a script's screen, to leave in view on the terminal
  bool bytes_lost = false;        // an open file or the printer could not be written out
};

// The program named on the command line, read from the host when it is
// there (else the interpreter looks for it as a DOS name).
lum::NamedProgram NameProgram(const lum::CommandLine& line) {
  lum::NamedProgram program;
  program.name = line.operands.front();
  program.exit_status = line.exit_status;
  program.input_piped = !isatty(STDIN_FILENO);
  std::string problem;
  if (std::optional<lum::ProgramFile> file = lum::ReadProgramFile(program.name, problem)) {
    if (file->cut_short && lum::KindOfProgram(file->bytes) == lum::ProgramKind::kListing)
      throw std::invalid_argument(program.name + ": too long for a program listing");
    program.bytes = std::move(file->bytes);
  }
  return program;
}

void RunOnVirtualPc(const lum::CommandLine& line, const lum::NamedProgram* program, RunEnd& end) {
  const pc::VirtualPcOptions options = pc::VirtualPcOptions::ForProcess(line.operands);
  // Told before the screen is taken over; the speaker then stays silent.
  if (const std::string problem = pc::AudioOutput::Problem(options.audio); !problem.empty())
    std::fprintf(stderr, "lumbasic: LUMBASIC_AUDIO: %s\n", problem.c_str());
  else if (const std::string file = pc::AudioOutput::File(options.audio); !file.empty())
    if (const std::string unwritable = pc::OutputFileProblem(file); !unwritable.empty())
      std::fprintf(stderr, "lumbasic: LUMBASIC_AUDIO: %s\n", unwritable.c_str());
  if (!options.display.problem.empty())
    std::fprintf(stderr, "lumbasic: LUMBASIC_DISPLAY: %s\n", options.display.problem.c_str());
  pc::VirtualPc vpc(options);
  lum::Interpreter in(vpc.machine());
  in.ws = lum::Workspace(vpc.machine().memory().At(vpc.psp_segment()), vpc.psp_segment());
  in.script.exit_codes = line.exit_status;
  // Standard error would write over the screen on the terminal: its lines
  // wait until the terminal is given back. Elsewhere they go at once, after
  // the output before them.
  const bool hold_back = vpc.on_terminal();
  in.script.tell = [&](const std::string& text) {
    if (hold_back) {
      end.told.push_back(text);
      return;
    }
    vpc.Flush();
    std::fprintf(stderr, "%s\n", text.c_str());
  };
  // Told once the run is over: these come on the way out, and the output
  // must not be flushed in the middle of writing the files out.
  in.channel_lost = [&end, &vpc](uint16_t channel, const lum::BasicError& error) {
    end.bytes_lost = true;
    end.told.push_back("lumbasic: " + vpc.files().HostPathOf(channel) + ": " + lum::MessageText(error.message));
  };
  // A resident sound handler of this user, now or later, answers INT 80h;
  // Escape gives up a call it holds (a full queue, the beat wait).
  pc::InstallResidentLinkIfListening(vpc.machine(), [&in] { return in.escape_flag != 0; });
  lum::RunWithLargeStack([&] {
    try {
      end.code = lum::RunLumBasic(in, options.command_tail, program);
    } catch (const pc::ProcessExit& exit) {
      end.code = exit.code;
    } catch (const pc::TerminationSignal& terminated) {
      end.signal = terminated.signal;
    } catch (const std::exception& fault) {
      // The virtual PC cannot go on (a program pointed DOS itself where no
      // code runs, say): nothing is left that could report a BASIC error, so
      // say why on the way out.
      end.failure = fault.what();
      end.code = kFailure;
    }
    WriteOutChannels(in);
  });
  try {
    vpc.Flush();
    vpc.WriteExitScreenshot();
  } catch (const pc::ProcessExit& closed) {
    // The reader of standard output went away before the last bytes.
    if (end.failure.empty()) end.code = closed.code;
  }
  // Printed bytes that never reached the printer are lost as a channel's are.
  if (!vpc.ClosePrinter()) end.bytes_lost = true;
  // The alternate screen goes with the terminal session; what a script
  // printed stays in view, as a DOS program's last screen did.
  if (in.script.end_with_program && vpc.on_terminal()) end.last_screen = pc::ScreenAsText(vpc.screen());
}

int RunInterpreter(const lum::CommandLine& line) {
  std::optional<lum::NamedProgram> program;
  if (!line.operands.empty() && !line.operands.front().empty()) program = NameProgram(line);
  RunEnd end;
  RunOnVirtualPc(line, program ? &*program : nullptr, end);
  if (!end.last_screen.empty()) {
    std::fputs(end.last_screen.c_str(), stdout);
    std::fflush(stdout);
  }
  for (const std::string& text : end.told) std::fprintf(stderr, "%s\n", text.c_str());
  if (!end.failure.empty()) std::fprintf(stderr, "lumbasic: %s\n", end.failure.c_str());
  // A script must learn that its output never reached the disk, whatever
  // else ended the run.
  if (end.bytes_lost && end.failure.empty()) return kBytesLostExitCode;
  if (end.signal != 0) pc::DieBySignal(end.signal);
  return end.code;
}

}  // namespace

int main(int argc, char** argv) {
  const lum::CommandLineResult parsed = lum::ParseCommandLine(argc, argv);
  if (!parsed.line) {
    std::fprintf(stderr, "lumbasic: %s\n", parsed.problem.c_str());
    lum::PrintTryHelp(stderr);
    return kUsageError;
  }
  const lum::CommandLine& line = *parsed.line;
  switch (line.mode) {
    case lum::CommandMode::kHelp:
      lum::PrintUsage(stdout);
      return 0;
    case lum::CommandMode::kVersion:
      std::printf("lumbasic %s\n", LUM_VERSION);
      return 0;
    case lum::CommandMode::kList:
    case lum::CommandMode::kTokenise:
      return lum::RunConversion(line);
    case lum::CommandMode::kRun:
      break;
  }
  try {
    return RunInterpreter(line);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "lumbasic: %s\n", e.what());
    return kFailure;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "lumbasic: not enough memory\n");
    return kFailure;
  }
}
