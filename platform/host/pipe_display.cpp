/*
 * Bytes gather in a string and leave through a descriptor writer that latches shut at its first
 * real failure, which the display turns into a single ProcessExit.
 */
#include "platform/host/pipe_display.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos/process_exit.h"

namespace pc {

bool FdWriter::Write(const char* data, size_t size) {
  while (!closed_ && size > 0) {
    const ssize_t n = write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      closed_ = true;
      break;
    }
    data += n;
    size -= size_t(n);
  }
  return !closed_;
}

// Calls the writer rather than Flush, which can throw; a destructor must not.
PipeDisplay::~PipeDisplay() { writer_.Write(buffer_.data(), buffer_.size()); }

void PipeDisplay::Display(uint8_t ch) {
  buffer_ += char(ch);
  if (buffer_.size() >= kBufferSize) Flush();
}

void PipeDisplay::Flush() {
  const bool ok = writer_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!ok && !reported_) {
    reported_ = true;
    throw ProcessExit{kOutputClosedExitCode};
  }
}

}  // namespace pc
