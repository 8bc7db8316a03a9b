#pragma once
// A file that a recording (a WAV or a MIDI file, or a log of the card's
// traffic) is written into at known places, its header brought up to date
// as it grows. A write the file system refuses (a full disk, a file size
// limit) ends the recording there: the user is told once, and the recording
// adds nothing more but brings its header to what the file holds (a place
// already written, which the file system still takes).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pc {

class RecordingFile {
 public:
  // nullptr when the file cannot be made. `kind` names it in the notice
  // ("FILE: No space left on device; the log ends there").
  static std::unique_ptr<RecordingFile> Create(const std::string& path, std::string kind = "recording");
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // How many of the bytes the file took at `offset`: all of them, unless it
  // refused some.
  size_t WriteAt(const void* bytes, size_t count, uint64_t offset);
  // A write was refused: the recording is over.
  bool failed() const { return failed_; }
  // What lies past `size` goes (the part of a write that was refused).
  void CutAt(uint64_t size);

 private:
  RecordingFile(int fd, std::string path, std::string kind)
      : fd_(fd), path_(std::move(path)), kind_(std::move(kind)) {}
  void Fail(int error);

  int fd_;
  std::string path_;
  std::string kind_;
  bool failed_ = false;
};

}  // namespace pc
