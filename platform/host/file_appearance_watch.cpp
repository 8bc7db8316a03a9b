#include "platform/host/file_appearance_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>

namespace pc {

namespace {
constexpr uint32_t kDirectoryEvents =
    IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kParentEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

// "a/b/c" as "a/b" and "c"; a name without a slash lies in ".".
void Split(const std::string& path, std::string& directory, std::string& name) {
  const size_t slash = path.find_last_of('/');
  directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

FileAppearanceWatch::FileAppearanceWatch(const std::string& path) {
  Split(path, directory_, file_name_);
  Split(directory_, parent_, directory_name_);
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ >= 0) WatchDirectory();
}

FileAppearanceWatch::~FileAppearanceWatch() {
  if (fd_ >= 0) close(fd_);
}

// The directory itself while it exists; else its parent, for the moment the
// directory is made (and no longer once it is there: a busy parent such as
// /tmp would keep reporting other names).
void FileAppearanceWatch::WatchDirectory() {
  directory_watch_ = inotify_add_watch(fd_, directory_.c_str(), kDirectoryEvents);
  if (directory_watch_ >= 0 && parent_watch_ >= 0) {
    inotify_rm_watch(fd_, parent_watch_);
    parent_watch_ = -1;
  } else if (directory_watch_ < 0 && parent_watch_ < 0) {
    parent_watch_ = inotify_add_watch(fd_, parent_.c_str(), kParentEvents);
  }
}

bool FileAppearanceWatch::Changed() {
  if (fd_ < 0 || (directory_watch_ < 0 && parent_watch_ < 0)) return true;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  ssize_t n;
  while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + e->len);
      const std::string name = e->len ? e->name : "";
      if (e->wd == directory_watch_) {
        if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
          directory_watch_ = -1;  // the directory went: the file with it
          changed = true;
        } else if (name == file_name_) {
          changed = true;
        }
      } else if (e->wd == parent_watch_ && name == directory_name_) {
        changed = true;  // the directory came, perhaps with the file already in it
      }
    }
  }
  if (directory_watch_ < 0) WatchDirectory();
  return changed;
}

}  // namespace pc
