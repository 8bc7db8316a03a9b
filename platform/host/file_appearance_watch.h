#pragma once
// Learns from the file system (inotify) that a file has appeared at a path,
// been replaced or gone away, without looking at the path again and again:
// a caller asks only when it runs anyway, and an idle one costs nothing. The
// file's directory may not exist yet; its parent is then watched until it
// does.
#include <string>

namespace pc {

class FileAppearanceWatch {
 public:
  explicit FileAppearanceWatch(const std::string& path);
  ~FileAppearanceWatch();
  FileAppearanceWatch(const FileAppearanceWatch&) = delete;
  FileAppearanceWatch& operator=(const FileAppearanceWatch&) = delete;

  // Without blocking: whether the file may have changed since the last call
  // (or since the watch began). Where inotify cannot watch, always true, so
  // that the caller looks for itself.
  bool Changed();

 private:
  void WatchDirectory();

  std::string directory_, directory_name_, parent_, file_name_;
  int fd_ = -1;
  int directory_watch_ = -1;
  int parent_watch_ = -1;
};

}  // namespace pc
