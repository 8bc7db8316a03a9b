#include "platform/host/piped_input_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pc {
namespace {

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

PipedInputRelay::PipedInputRelay(int input_fd, std::string unread) : input_fd_(input_fd), pending_(std::move(unread)) {
  if (pipe2(pipe_, O_CLOEXEC) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    for (int* fds : {pipe_, wake_}) CloseFd(fds[0]), CloseFd(fds[1]);
    return;
  }
  // Only the relay's end waits for nothing: the child's end is a pipe as any.
  fcntl(pipe_[1], F_SETFL, fcntl(pipe_[1], F_GETFL) | O_NONBLOCK);
  thread_ = std::thread([this] { Run(); });
}

PipedInputRelay::~PipedInputRelay() {
  Stop();
  for (int* fds : {pipe_, wake_}) CloseFd(fds[0]), CloseFd(fds[1]);
}

void PipedInputRelay::Stop() {
  if (!thread_.joinable()) return;
  (void)!write(wake_[1], "x", 1);
  thread_.join();
}

// Reads the input only while nothing waits to go into the pipe, so that
// whatever is taken back is in the input's order; at the end of the input
// the child's pipe is closed once it holds everything, and the child sees
// its end too.
void PipedInputRelay::Run() {
  bool input_ended = false;
  char buffer[4096];
  for (;;) {
    bool empty;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      empty = pending_.empty();
    }
    if (empty && input_ended && pipe_[1] >= 0) CloseFd(pipe_[1]);
    pollfd fds[3] = {{wake_[0], POLLIN, 0},
                     {empty && !input_ended ? input_fd_ : -1, POLLIN, 0},
                     {!empty ? pipe_[1] : -1, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) return;
    if (fds[1].revents) {
      const ssize_t n = read(input_fd_, buffer, sizeof buffer);
      if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.append(buffer, size_t(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        input_ended = true;
      }
    }
    if (fds[2].revents & POLLOUT) {
      std::lock_guard<std::mutex> lock(mutex_);
      const ssize_t n = write(pipe_[1], pending_.data(), pending_.size());
      if (n > 0) pending_.erase(0, size_t(n));
    } else if (fds[2].revents) {
      return;  // nobody reads the pipe any more
    }
  }
}

std::string PipedInputRelay::TakeBack() {
  Stop();
  std::string back;
  // Everything written is in the pipe already: take what is there.
  int waiting = 0;
  while (pipe_[0] >= 0 && ioctl(pipe_[0], FIONREAD, &waiting) == 0 && waiting > 0) {
    char buffer[4096];
    const ssize_t n = read(pipe_[0], buffer, std::min<size_t>(sizeof buffer, size_t(waiting)));
    if (n <= 0) break;
    back.append(buffer, size_t(n));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  back += pending_;
  pending_.clear();
  return back;
}

}  // namespace pc
