/*
 * Runs a host program by fork and exec, waits for it to end and turns its wait status into a
 * result; a separate helper cuts a command tail into words at blanks and tabs, with no quoting.
 */
#include "platform/host/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/signals.h"

namespace pc {

ChildResult RunChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                            const std::string& working_directory, int input_fd) {
  // The pointers borrow from path and arguments, which must stay unchanged until execv.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return ChildResult{};
  if (pid == 0) {
    // The child gets the signals' ordinary actions back (an ignored one
    // would stay ignored across exec).
    RestoreDefaultSignals();
    // _exit, unlike exit, leaves the stdio buffers copied from the parent unflushed, so nothing is
    // written twice.
    if (!working_directory.empty() && chdir(working_directory.c_str()) != 0) _exit(127);
    if (input_fd >= 0 && dup2(input_fd, STDIN_FILENO) < 0) _exit(127);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // Ctrl-C in the child's terminal is the child's: ignore it meanwhile.
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &saved);
  int status = 0;
  // A signal handler can interrupt the wait; giving up then would leave the child unreaped and
  // status at 0, read as success.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  sigaction(SIGINT, &saved, nullptr);
  ChildResult result;
  result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && access(path.c_str(), X_OK) != 0);
  // Death by SIGKILL (9) gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::vector<std::string> SplitCommandTail(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  for (char c : tail) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace pc
