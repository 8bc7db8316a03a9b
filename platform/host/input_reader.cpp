/*
 * Runs one thread that polls the wake pipe, the signal pipe, the input and the room pipe, and
 * pushes what it makes of them onto the shared queue. Input bytes pass through the decoder, whose
 * pending state also sets the poll timeout; signal bytes become events directly. The queue's
 * callback writes to the room pipe to end a backlog, and the destructor writes to the wake pipe to
 * end the thread. input_open_ is atomic because InputWaiting reads it from other threads.
 */
#include "platform/host/input_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/host/signals.h"

namespace pc {

InputReader::InputReader(int fd, std::unique_ptr<InputDecoder> decoder, HostEventQueue& queue, int signal_fd)
    : fd_(fd), decoder_(std::move(decoder)), queue_(queue), signal_fd_(signal_fd) {
  if (pipe(wake_) == 0) {
    fcntl(wake_[0], F_SETFD, FD_CLOEXEC);
    fcntl(wake_[1], F_SETFD, FD_CLOEXEC);
  }
  if (pipe(room_) == 0) {
    for (int end : room_) {
      fcntl(end, F_SETFD, FD_CLOEXEC);
      // Run drains this pipe until a read fails, which would hang on a blocking one; a full pipe
      // cannot hold up the queue's callback either.
      fcntl(end, F_SETFL, O_NONBLOCK);
    }
    queue_.SetRoomNotify(kMaxQueued / 2, [this] { (void)!write(room_[1], "r", 1); });
  }
  // Started last, since Run uses the pipes and the decoder at once.
  thread_ = std::thread([this] { Run(); });
}

InputReader::~InputReader() {
  if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  // The callback goes after the join and before the pipes close, so that it cannot write to a
  // closed number.
  queue_.SetRoomNotify(0, nullptr);
  for (int fd : wake_)
    if (fd >= 0) close(fd);
  for (int fd : room_)
    if (fd >= 0) close(fd);
}

bool InputReader::InputWaiting() const {
  if (!input_open_.load()) return false;
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

bool InputReader::ReadInput(std::vector<HostEvent>& out) {
  uint8_t buffer[512];
  const ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  // A read error counts as the end of input. What the decoder holds is settled first, so a final
  // lone Esc is queued before the end.
  if (n <= 0) {
    if (decoder_->pending()) decoder_->Timeout(out);
    out.push_back(HostEvent::Of(HostEvent::Kind::kEndOfInput));
    return false;
  }
  for (ssize_t i = 0; i < n; ++i) decoder_->Feed(buffer[i], out);
  return true;
}

void InputReader::ReadSignals(std::vector<HostEvent>& out) {
  char signals[16];
  const ssize_t n = read(signal_fd_, signals, sizeof signals);
  for (ssize_t i = 0; i < n; ++i) {
    if (signals[i] == SIGINT) {
      out.push_back(HostEvent::Of(HostEvent::Kind::kCtrlBreak, 0, true));
    } else if (signals[i] == SIGWINCH) {
      out.push_back(HostEvent::Of(HostEvent::Kind::kResize, 0, true));
    } else if (!terminating_signal_) {
      terminating_signal_ = signals[i];
      out.push_back(HostEvent::Of(HostEvent::Kind::kSignal, signals[i], true));
    }
  }
}

void InputReader::Run() {
  using std::chrono::steady_clock;
  steady_clock::time_point give_up{};
  std::vector<HostEvent> events;
  for (;;) {
    // While the program is far behind with its keys, input stays unread
    // (and memory bounded); signals are still watched.
    const bool backlog = queue_.size() >= kMaxQueued;
    // poll skips negative descriptors and leaves their revents 0, so an entry can be switched off
    // without moving the others.
    pollfd fds[4] = {{wake_[0], POLLIN, 0},
                     {signal_fd_, POLLIN, 0},
                     {input_open_ && !backlog ? fd_ : -1, POLLIN, 0},
                     {backlog ? room_[0] : -1, POLLIN, 0}};
    // Without the room pipe, a backlog is looked at again on a timer.
    const bool recheck = backlog && room_[0] < 0;
    int timeout = decoder_->pending() ? TerminalKeyDecoder::kEscapeTimeoutMs : recheck ? kBacklogRecheckMs : -1;
    if (terminating_signal_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - steady_clock::now()).count();
      if (left <= 0) {
        RunEmergencyRestore();
        DieBySignal(terminating_signal_);
      }
      // The wait never outlasts the grace period: with 10 ms left, an escape timeout of 40 becomes
      // 10.
      timeout = timeout < 0 ? int(left) : std::min(timeout, int(left));
    }
    const int ready = poll(fds, 4, timeout);
    // After EINTR the revents are still the zeros set above, so the rest of the pass does nothing.
    if (ready < 0 && errno != EINTR) {
      input_open_ = false;  // nobody will read what waits there now
      return;
    }
    if (fds[0].revents) return;
    if (fds[3].revents) {
      char drained[64];
      while (read(room_[0], drained, sizeof drained) > 0) {
      }
    }
    events.clear();
    if (ready == 0 && decoder_->pending()) decoder_->Timeout(events);
    if (fds[1].revents & POLLIN) {
      const bool was_terminating = terminating_signal_ != 0;
      ReadSignals(events);
      // The deadline is set by the first terminating signal; later ones do not extend it.
      if (!was_terminating && terminating_signal_)
        give_up = steady_clock::now() + std::chrono::milliseconds(kTerminationGraceMs);
    }
    // Marked before the read, so that the main thread, finding the input
    // empty, knows whether its bytes are still being decoded.
    const bool input_ready = fds[2].revents != 0;
    if (input_ready) {
      queue_.BeginDecoding();
      input_open_ = ReadInput(events);
    }
    // Pushed before EndDecoding, so that decoding is not declared over while its events are still
    // missing from the queue.
    for (const HostEvent& e : events) queue_.Push(e);
    if (input_ready) queue_.EndDecoding();
  }
}

}  // namespace pc
