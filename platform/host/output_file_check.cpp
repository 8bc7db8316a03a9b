/*
 * Predicts whether a path can be written from the file itself or, if it does not exist, from its
 * directory, without opening either.
 */
#include "platform/host/output_file_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {
namespace {

std::string Because(const std::string& path, int error) { return path + ": " + std::strerror(error); }

std::string ParentDirectory(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string OutputFileProblem(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Because(path, EISDIR);
    return access(path.c_str(), W_OK) == 0 ? "" : Because(path, errno);
  }
  if (errno != ENOENT) return Because(path, errno);
  // A new entry needs write and search permission on its directory: "out/a.mid" tests "out",
  // "a.mid" tests ".".
  return access(ParentDirectory(path).c_str(), W_OK | X_OK) == 0 ? "" : Because(path, errno);
}

}  // namespace pc
