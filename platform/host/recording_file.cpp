/*
 * Writes go to absolute offsets through one descriptor, so a header can be rewritten without
 * moving any file position; a refusal sets failed_ but does not block later writes.
 */
#include "platform/host/recording_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/user_notice.h"

namespace pc {

std::unique_ptr<RecordingFile> RecordingFile::Create(const std::string& path, std::string kind) {
  // An existing file at path is emptied here, before anything is recorded.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::unique_ptr<RecordingFile>(new RecordingFile(fd, path, std::move(kind)));
}

RecordingFile::~RecordingFile() { close(fd_); }

size_t RecordingFile::WriteAt(const void* bytes, size_t count, uint64_t offset) {
  const auto* from = static_cast<const uint8_t*>(bytes);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pwrite(fd_, from + done, count - done, off_t(offset + done));
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A return of 0 sets no errno, so it is reported as a full disk.
      Fail(n < 0 ? errno : ENOSPC);
      break;
    }
  }
  return done;
}

// A cut that fails goes unreported, and the file keeps its length.
void RecordingFile::CutAt(uint64_t size) { (void)!ftruncate(fd_, off_t(size)); }

void RecordingFile::Fail(int error) {
  if (failed_) return;
  failed_ = true;
  TellUser(path_ + ": " + std::strerror(error) + "; the " + kind_ + " ends there");
}

}  // namespace pc
