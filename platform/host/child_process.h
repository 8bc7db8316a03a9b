#pragma once
// Running a host program as a DOS child process (INT 21h 4Bh): the path and
// the arguments go straight to the program, never through a shell.
#include <string>
#include <vector>

namespace pc {

struct ChildResult {
  bool started = false;
  int exit_code = 0;  // 128 + signal when a signal ended it
};

// input_fd, when not -1, is the child's standard input instead of ours.
ChildResult RunChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                            const std::string& working_directory, int input_fd = -1);

// DOS command tail text split at blanks and tabs.
std::vector<std::string> SplitCommandTail(const std::string& tail);

}  // namespace pc
