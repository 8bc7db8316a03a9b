#pragma once
// The host thread that reads the keyboard (a terminal or a pipe) and the
// signal pipe, decodes them and only queues the results. It never touches the
// virtual PC. The end of input is queued once; signals keep being watched.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/host/host_event_queue.h"
#include "platform/host/key_decoder.h"

namespace pc {

class InputReader {
 public:
  // If the main thread has not ended the process this long after SIGTERM or
  // SIGHUP, the reader restores the terminal and ends it itself.
  static constexpr int kTerminationGraceMs = 3000;
  // Past kMaxQueued keys queued, the input stays unread until the program
  // has taken them down to half as many (it says so through room_).
  static constexpr size_t kMaxQueued = 4096;
  // Only if the room pipe could not be made.
  static constexpr int kBacklogRecheckMs = 20;

  InputReader(int fd, std::unique_ptr<InputDecoder> decoder, HostEventQueue& queue, int signal_fd);
  ~InputReader();
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // Any thread, without blocking: the input holds bytes this reader has not
  // read yet. False once the end of input has been read (an ended input
  // stays readable for ever), or once the reader has stopped.
  bool InputWaiting() const;

 private:
  void Run();
  bool ReadInput(std::vector<HostEvent>& out);
  void ReadSignals(std::vector<HostEvent>& out);

  int fd_;
  std::unique_ptr<InputDecoder> decoder_;
  HostEventQueue& queue_;
  int signal_fd_;
  int wake_[2] = {-1, -1};
  int room_[2] = {-1, -1};
  std::atomic<bool> input_open_{true};
  int terminating_signal_ = 0;
  std::thread thread_;
};

}  // namespace pc
