#pragma once
// Display output to a pipe or file: exactly the bytes of DOS display output,
// in order, nothing else. They are buffered and written out before every
// wait, when the buffer fills, and at the end. A reader that went away ends
// the program quietly (ProcessExit with kOutputClosedExitCode), once.
#include <cstdint>
#include <string>

#include "platform/dos/display_sink.h"

namespace pc {

class FdWriter {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  // False once the descriptor has failed; later writes are dropped.
  bool Write(const char* data, size_t size);
  bool closed() const { return closed_; }

 private:
  int fd_;
  bool closed_ = false;
};

class PipeDisplay final : public DisplaySink {
 public:
  static constexpr size_t kBufferSize = 4096;

  explicit PipeDisplay(int fd) : writer_(fd) {}
  ~PipeDisplay() override;

  void Display(uint8_t ch) override;
  void Flush() override;  // throws ProcessExit when the reader is gone
  bool has_pending() const { return !buffer_.empty(); }

 private:
  FdWriter writer_;
  std::string buffer_;
  bool reported_ = false;
};

// Display output that nobody reads (the screen is shown elsewhere).
class DiscardedDisplay final : public DisplaySink {
 public:
  void Display(uint8_t) override {}
};

// Display output kept in memory (tests, and a console that has no host).
class CapturedDisplay final : public DisplaySink {
 public:
  void Display(uint8_t ch) override { bytes_ += char(ch); }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace pc
