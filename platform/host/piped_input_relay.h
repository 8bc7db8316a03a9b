#pragma once
// Piped input lent to a child process (SHELL from a pipe). The child reads a
// pipe of its own: first the bytes that were read ahead for BASIC but never
// taken, then the rest of the input as it comes. When the child ends, what
// it did not read comes back in order, so that BASIC goes on with the lines
// after the ones the child took (a child that reads ahead itself keeps what
// it read, as it would from any pipe).
#include <mutex>
#include <string>
#include <thread>

namespace pc {

class PipedInputRelay {
 public:
  PipedInputRelay(int input_fd, std::string unread);
  ~PipedInputRelay();
  PipedInputRelay(const PipedInputRelay&) = delete;
  PipedInputRelay& operator=(const PipedInputRelay&) = delete;

  // The child's standard input; -1 when no pipe could be made (the child
  // then reads the input itself, and what was read ahead stays BASIC's).
  int child_input() const { return pipe_[0]; }

  // Once the child has ended: stops relaying and gives back what the child
  // left unread, followed by what had not reached its pipe yet. The input
  // goes on after those bytes.
  std::string TakeBack();

 private:
  void Run();
  void Stop();

  int input_fd_;
  int pipe_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::string pending_;  // read, and not yet in the child's pipe
  std::thread thread_;
};

}  // namespace pc
