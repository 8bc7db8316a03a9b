#include "platform/host/printer_output.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/host_files.h"
#include "platform/host/signals.h"
#include "platform/host/user_notice.h"

namespace pc {
namespace {

// Printed bytes are written out in pieces of this size at most, and at
// every flush of the display.
constexpr size_t kHeldBytes = 4096;

// How a command that has ended ended, as the user is told it.
std::string EndOf(int status) {
  if (WIFSIGNALED(status))
    return "the command was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "the command ended with status " + std::to_string(WEXITSTATUS(status));
  return "the command ended before it read all that was printed";
}

bool Failed(int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }

}  // namespace

PrinterOutput::PrinterOutput(std::string target, std::string default_file)
    : target_(target.empty() ? std::move(default_file) : std::move(target)) {}

PrinterOutput::~PrinterOutput() { Close(); }

void PrinterOutput::Open() {
  if (!target_.empty() && target_[0] == '|') {
    StartCommand(target_.substr(1));
    return;
  }
  fd_ = open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail(std::strerror(errno));
}

// Running the user's own command is what the setting is for. Its input is
// the only descriptor of ours it gets beyond the three standard ones (a
// SHELL child does not get the printer's pipe: the command would never see
// its end), and it gets the ordinary actions of signals that we ignore.
void PrinterOutput::StartCommand(const std::string& command) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    Fail(std::strerror(errno));
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    RestoreDefaultSignals();
    if (dup2(ends[0], STDIN_FILENO) >= 0) execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const int err = errno;
  close(ends[0]);
  if (pid < 0) {
    close(ends[1]);
    Fail(std::strerror(err));
    return;
  }
  command_ = pid;
  fd_ = ends[1];
}

void PrinterOutput::Print(uint8_t ch) {
  if (fd_ < 0 && !failed_) Open();
  if (failed_) {
    lost_ = true;
    return;
  }
  held_.push_back(ch);
  if (held_.size() >= kHeldBytes) Flush();
}

void PrinterOutput::Flush() {
  if (held_.empty() || fd_ < 0) return;
  size_t done = 0;
  int err = host::WriteFile(fd_, held_.data(), held_.size(), done);
  if (err == 0 && done < held_.size()) err = ENOSPC;  // past `ulimit -f`
  held_.clear();
  if (err == 0) return;
  if (err != EPIPE || command_ < 0) {
    Fail(std::strerror(err));
    return;
  }
  // The command closed its input: how it ends is what the user hears,
  // now if it has ended already (it could not start, say), else at Close.
  Stop();
  int status = 0;
  if (waitpid(command_, &status, WNOHANG) == command_) {
    command_ = -1;
    Tell(EndOf(status));
  }
}

void PrinterOutput::Close() {
  Flush();
  if (fd_ >= 0 && close(fd_) != 0 && command_ < 0) Fail(std::strerror(errno));
  fd_ = -1;
  WaitForCommand();
}

// A command's failure shows at its end: a print command that cannot reach
// its printer says so in its status.
void PrinterOutput::WaitForCommand() {
  if (command_ < 0) return;
  int status = 0;
  pid_t ended;
  while ((ended = waitpid(command_, &status, 0)) < 0 && errno == EINTR) {
  }
  command_ = -1;
  if (ended > 0 && (failed_ || Failed(status))) Fail(EndOf(status));
}

void PrinterOutput::Fail(const std::string& why) {
  Stop();
  Tell(why);
}

void PrinterOutput::Stop() {
  lost_ = true;
  failed_ = true;
  held_.clear();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void PrinterOutput::Tell(const std::string& why) {
  if (told_) return;
  told_ = true;
  TellUser("printer: " + target_ + ": " + why + "; printed output is lost");
}

}  // namespace pc
