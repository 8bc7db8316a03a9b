#pragma once
// What the fuzz targets that run the interpreter share: a drive C: of their
// own, emptied before every input, and a virtual PC with no keyboard (or a
// scripted one), a virtual clock and no host environment, so that no input
// can reach a command processor, a sound device or a file of the host.
//
// A program may loop for ever; lumbasic ends such a run only by Escape. So
// every input gets a budget of poll points: once it is spent, Escape is
// pressed at every poll point, and if the program still runs (ON ERROR
// takes the Escape and loops), the run is ended by BudgetSpent, which only
// the target catches. A loop that raises an error at every statement costs
// far more than one that does not, so the budget has a time limit as well,
// well below the fuzzer's own: a run that never reaches a poll point is
// still the fuzzer's timeout.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "interpreter/core/interpreter.h"
#include "interpreter/core/large_stack.h"
#include "interpreter/core/session.h"
#include "platform/dos/process_exit.h"
#include "platform/machine/machine.h"
#include "platform/virtual_pc.h"

namespace fuzz {

class ScratchDrive {
 public:
  explicit ScratchDrive(const char* purpose) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lum-" + purpose + "-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    path_ = pattern;
  }
  ~ScratchDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  // A file that one input wrote (OPENOUT, *SPOOL, SAVE) cannot change how the
  // next one runs. A program can make a directory it may not enter again
  // (*ACCESS has no such power, but the host's modes do), so it is opened up
  // before it is removed.
  const std::string& Emptied() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
      std::filesystem::remove_all(entry, ignored);
    return path_;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline pc::VirtualPcOptions Options(const std::string& drive, std::string keys = {}) {
  pc::VirtualPcOptions o;
  o.console = pc::VirtualPcOptions::Console::kScripted;
  o.scripted_input = std::move(keys);
  o.virtual_clock = true;  // INKEY's and PLAY's waits pass at once
  o.initial_ticks = 0;
  o.use_host_environment = false;  // no COMSPEC: SHELL runs nothing
  o.start_directory = drive;
  return o;
}

struct BudgetSpent {};

// About two thousand statements pass between two polls of the machine.
inline void SetBudget(pc::Machine& machine, lum::Interpreter& in, unsigned polls) {
  constexpr auto kLongest = std::chrono::milliseconds(250);
  auto spent = std::make_shared<unsigned>(0);
  const auto until = std::chrono::steady_clock::now() + kLongest;
  machine.AddPollHook([spent, polls, until, &in] {
    if (++*spent > 2 * polls || std::chrono::steady_clock::now() > until) throw BudgetSpent{};
    if (*spent >= polls) in.escape_flag = 0xFF;
  });
}

inline void WriteDriveFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) abort();
  const bool whole = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !whole) abort();
}

// lumbasic's whole life on drive `directory`: started with the command
// tail, `keys` typed (then the end of input), until it leaves or the budget
// of poll points is spent.
inline void RunLumBasic(const std::string& directory, const std::string& keys, const std::string& tail,
                        unsigned budget) {
  pc::VirtualPc vpc(Options(directory, keys));
  lum::Interpreter in(vpc.machine());
  in.ws = lum::Workspace(vpc.machine().memory().At(vpc.psp_segment()), vpc.psp_segment());
  SetBudget(vpc.machine(), in, budget);
  lum::RunWithLargeStack([&] {
    try {
      lum::RunLumBasic(in, tail);
    } catch (const pc::ProcessExit&) {
      // BYE, the end of the typed input, a program's own DOS exit.
    } catch (const BudgetSpent&) {
    }
  });
}

}  // namespace fuzz
