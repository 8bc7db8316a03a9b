/*
 * Wraps the POSIX file calls for the DOS side. Apart from CurrentDirectory, the functions return 0
 * or an errno value and pass results back through reference parameters. Open files are plain
 * descriptors, which the caller has to close. Reads and writes repeat until the count is met, so a
 * short count means end of file or a failure.
 */
#include "platform/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace pc::host {

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return ".";
  return buffer;
}

int StatNoFollow(const std::string& path, EntryInfo& info) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno;
  info.is_symlink = S_ISLNK(st.st_mode);
  info.is_directory = S_ISDIR(st.st_mode);
  info.is_regular = S_ISREG(st.st_mode);
  info.size = uint64_t(st.st_size);
  info.modified = int64_t(st.st_mtime);
  // faccessat would follow a link and answer for its target, so a link is reported as not
  // writable. AT_EACCESS asks with the effective ids, as an open would.
  info.writable = !info.is_symlink && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  return 0;
}

int ListDirectory(const std::string& path, std::vector<std::string>& names) {
  DIR* dir = opendir(path.c_str());
  if (!dir) return errno;
  names.clear();
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return 0;
}

int RealPath(const std::string& path, std::string& resolved) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return errno;
  resolved = real;
  std::free(real);
  return 0;
}

int OpenExisting(const std::string& path, Access access, int& fd) {
  int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  // O_NOFOLLOW makes the open fail when the last part of the path is a symlink; O_CLOEXEC keeps
  // the descriptor from programs started by exec.
  fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  return fd < 0 ? errno : 0;
}

int CreateTruncated(const std::string& path, int& fd) {
  fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
  return fd < 0 ? errno : 0;
}

int CloseFile(int fd) { return close(fd) == 0 ? 0 : errno; }

int ReadFile(int fd, uint8_t* buffer, size_t count, size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = read(fd, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes that arrived before the error are still delivered, as a short read with result 0.
      return done ? 0 : errno;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return 0;
}

int WriteFile(int fd, const uint8_t* buffer, size_t count, size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = write(fd, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Unlike a read, a failed write reports its error even after part was written; done tells
      // how much.
      return errno;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return 0;
}

int SeekFile(int fd, int64_t offset, int whence, uint64_t& position) {
  off_t at = lseek(fd, off_t(offset), whence);
  if (at < 0) return errno;
  position = uint64_t(at);
  return 0;
}

int CurrentPosition(int fd, uint64_t& position) { return SeekFile(fd, 0, SEEK_CUR, position); }

int TruncateFile(int fd, uint64_t length) { return ftruncate(fd, off_t(length)) == 0 ? 0 : errno; }

int MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }
int RemoveDirectory(const std::string& path) { return rmdir(path.c_str()) == 0 ? 0 : errno; }
int RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : errno; }
int RenameEntry(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int SetWritable(const std::string& path, bool writable) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  mode_t mode = st.st_mode & 07777;
  // Write permission is taken from everyone but given back only to the owner: 0664 becomes 0444,
  // and then 0644.
  mode = writable ? (mode | S_IWUSR) : (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
  return chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

}  // namespace pc::host
