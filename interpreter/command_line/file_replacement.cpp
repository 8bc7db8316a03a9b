#include "interpreter/command_line/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/host/file_replacement.h"
#include "platform/host/host_files.h"

namespace lum {
namespace {

namespace host = pc::host;

// The file a path names, links followed (the path itself when it does not
// exist yet).
std::string TargetOf(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved)) return resolved;
  return path;
}

int WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  const int err = host::WriteFile(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), done);
  return err == 0 && done < bytes.size() ? ENOSPC : err;
}

// A device, a pipe or a socket (/dev/stdout, /dev/null) is written to, not
// replaced: a rename would put a file in its place.
int WriteInto(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = WriteAll(fd, bytes);
  if (close(fd) != 0 && err == 0) err = errno;
  return err;
}

// SAVE's way: a new file beside the old one, taking its name once on disk.
int Replace(const std::string& target, std::string_view bytes) {
  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  host::Descriptor opened;
  if (const int err = host::OpenDirectory(directory, opened); err != 0) return err;
  const host::SharedDescriptor parent = std::make_shared<const host::Descriptor>(std::move(opened));
  std::unique_ptr<host::FileReplacement> file;
  if (const int err = host::FileReplacement::Begin(parent, name, file); err != 0) return err;
  const int err = WriteAll(file->fd(), bytes);
  return err != 0 ? err : file->Commit();
}

}  // namespace

std::string ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = TargetOf(path);
  struct stat st;
  int err;
  if (stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
    err = Replace(target, bytes);
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else {
    err = WriteInto(target, bytes);
  }
  return err == 0 ? std::string() : std::strerror(err);
}

}  // namespace lum
