#include "interpreter/command_line/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lum {
namespace {

constexpr mode_t kNewFileMode = 0666;

std::string Failure() { return std::strerror(errno); }

// The file a path names, links followed (the path itself when it does not
// exist yet).
std::string TargetOf(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved)) return resolved;
  return path;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t ModeFor(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return kNewFileMode & ~mask;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

bool SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

// A device, a pipe or a socket (/dev/stdout, /dev/null) is written to, not
// replaced: a rename would put a file in its place.
std::string WriteInto(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Failure();
  std::string problem;
  if (!WriteAll(fd, bytes)) problem = Failure();
  if (close(fd) != 0 && problem.empty()) problem = Failure();
  return problem;
}

}  // namespace

std::string ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = TargetOf(path);
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return WriteInto(target, bytes);
  }
  const std::string directory = DirectoryOf(target);
  std::string pattern = directory + "/.lumbasic-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Failure();
  const std::string temporary(name.data());
  std::string problem;
  if (fchmod(fd, ModeFor(target)) != 0 || !WriteAll(fd, bytes) || fsync(fd) != 0) problem = Failure();
  if (close(fd) != 0 && problem.empty()) problem = Failure();
  if (problem.empty() && rename(temporary.c_str(), target.c_str()) != 0) problem = Failure();
  if (!problem.empty()) {
    unlink(temporary.c_str());
    return problem;
  }
  if (!SyncDirectory(directory)) return Failure();
  return {};
}

}  // namespace lum
