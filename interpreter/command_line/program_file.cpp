/*
 * Finds a host file for a typed name, reads it into memory, and separately judges from bytes alone
 * whether they are an image or a listing. ReadProgramFile tries exact names, then names in another
 * case, and only then opens the file. KindOfProgram does no file access, so it can be given bytes
 * from anywhere.
 */
#include "interpreter/command_line/program_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lum {
namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr const char* kDefaultExtension = ".LUM";

// SAVE's default extension, added as ParseFileName adds it: when no "."
// follows the last separator.
std::vector<std::string> Candidates(const std::string& name) {
  // The typed name stays first, so it is preferred. "dir.d/prog" also gives "dir.d/prog.LUM",
  // because the dot before the slash does not count; "dir/" has no last component and gets no
  // extension.
  std::vector<std::string> names{name};
  const size_t slash = name.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (name.find('.', base) == std::string::npos && base < name.size()) names.push_back(name + kDefaultExtension);
  return names;
}

// stat follows symbolic links; pipes and devices pass too, only directories are turned away.
bool IsFileToRead(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The first name of the directory, in name order, that equals `path`'s last
// component whatever the case.
std::optional<std::string> FindIgnoringCase(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The slash is kept, so "/prog" is looked for in "/" and not in an empty name.
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* dir = opendir(directory.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, base.c_str()) == 0) matches.emplace_back(entry->d_name);
  }
  closedir(dir);
  // readdir gives no fixed order; sorting makes the choice repeatable.
  std::sort(matches.begin(), matches.end());
  for (const std::string& match : matches) {
    const std::string found = slash == std::string::npos ? match : directory + match;
    if (IsFileToRead(found)) return found;
  }
  return std::nullopt;
}

std::optional<std::string> FindProgramFile(const std::string& name) {
  const std::vector<std::string> names = Candidates(name);
  // Every exact name goes before any other case: for "prog", a file "prog.LUM" wins over "PROG".
  for (const std::string& candidate : names)
    if (IsFileToRead(candidate)) return candidate;
  for (const std::string& candidate : names)
    if (std::optional<std::string> found = FindIgnoringCase(candidate)) return found;
  return std::nullopt;
}

// Up to kLongestProgramFile bytes and a flag for more; false with errno set.
bool ReadWhole(int fd, ProgramFile& file) {
  constexpr size_t kChunk = 64 * 1024;
  for (;;) {
    const size_t have = file.bytes.size();
    // A file of exactly the limit passes this test and ends at the next read, so cut_short is set
    // only when more bytes were really there.
    if (have > kLongestProgramFile) {
      file.bytes.resize(kLongestProgramFile);
      file.cut_short = true;
      return true;
    }
    file.bytes.resize(have + kChunk);
    const ssize_t n = read(fd, file.bytes.data() + have, kChunk);
    if (n < 0 && errno == EINTR) {
      file.bytes.resize(have);
      continue;
    }
    // A short read is not the end; only a read of 0 bytes is.
    file.bytes.resize(have + (n > 0 ? size_t(n) : 0));
    if (n < 0) return false;
    if (n == 0) return true;
  }
}

}  // namespace

ProgramKind KindOfProgram(std::span<const uint8_t> bytes) {
  for (size_t line = 0; line < bytes.size();) {
    const uint8_t length = bytes[line];
    // A line's first byte is its length, counting itself and the CR. In 05 x x x 0D 00 the CR is
    // at 4, the next line starts at 5, and its zero ends the image. Stopping at zero also keeps
    // the loop moving.
    if (length == 0) return ProgramKind::kTokenised;
    if (line + length > bytes.size() || bytes[line + length - 1] != kCarriageReturn) break;
    line += length;
  }
  // Empty input comes here and counts as a listing.
  const bool has_zero = std::find(bytes.begin(), bytes.end(), uint8_t(0)) != bytes.end();
  return has_zero ? ProgramKind::kTokenised : ProgramKind::kListing;
}

std::optional<ProgramFile> ReadProgramFile(const std::string& name, std::string& problem) {
  const std::optional<std::string> path = FindProgramFile(name);
  if (!path) {
    problem = std::strerror(ENOENT);
    return std::nullopt;
  }
  const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  ProgramFile file;
  file.path = *path;
  const bool ok = ReadWhole(fd, file);
  // Saved first, since close may change errno.
  const int read_error = errno;
  close(fd);
  if (!ok) {
    problem = std::strerror(read_error);
    return std::nullopt;
  }
  return file;
}

}  // namespace lum
