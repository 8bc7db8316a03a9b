#include "interpreter/command_line/file_replacement.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/host/file_replacement.h"
#include "platform/host/host_files.h"

namespace lum {
namespace {

// The file a path names, links followed (the path itself when it does not
// exist yet).
std::string TargetOf(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved)) return resolved;
  return path;
}

}  // namespace

std::string ReplaceFile(const std::string& path, std::string_view bytes) {
  namespace host = pc::host;
  const std::string target = TargetOf(path);
  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  host::Descriptor opened;
  int err = host::OpenDirectory(directory, opened);
  if (err != 0) return std::strerror(err);
  const host::SharedDescriptor parent = std::make_shared<const host::Descriptor>(std::move(opened));
  std::unique_ptr<host::FileReplacement> file;
  err = host::FileReplacement::Begin(parent, name, file);
  if (err != 0) return std::strerror(err);
  size_t done = 0;
  err = host::WriteFile(file->fd(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), done);
  if (err == 0 && done < bytes.size()) err = ENOSPC;
  if (err == 0) err = file->Commit();
  return err == 0 ? std::string() : std::strerror(err);
}

}  // namespace lum
