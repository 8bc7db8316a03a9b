/*
 * Wraps POSIX file calls so that a caller gets 0 or an errno value back and takes results through
 * reference parameters. Work below a directory starts from the descriptor that OpenDirectory or
 * OpenDirectoryAt gives, which the *At functions take as their base. Those descriptors are O_PATH
 * ones, good for lookups but not for reading, so listing and syncing open "." anew. Files come
 * from OpenPlainAt as a bare number that the caller owns and hands to CloseFile. No state is kept
 * between calls.
 */
#include "platform/host/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc::host {
namespace {

// Opened without blocking (a pipe that appeared under the name must not
// hold the open for ever), then checked to be a plain file.
int OpenPlainAt(int directory, const std::string& name, int flags, int& fd) {
  // The mode 0666 counts only when flags hold O_CREAT, and the umask trims it.
  fd = openat(directory, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  struct stat st;
  // A failed fstat is reported as EACCES too. fd goes back to -1 so that the caller cannot close a
  // number that may since belong to another file.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
    return EACCES;
  }
  // O_NONBLOCK was wanted for the open alone; later reads and writes are to block as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

// Leaves info.writable alone, because mode bits do not tell what this process may do; the callers
// set it afterwards. The mask 07777 drops the file type and keeps the set-id and sticky bits with
// the permissions.
void Describe(const struct stat& st, EntryInfo& info) {
  info.is_symlink = S_ISLNK(st.st_mode);
  info.is_directory = S_ISDIR(st.st_mode);
  info.is_regular = S_ISREG(st.st_mode);
  info.size = uint64_t(st.st_size);
  info.modified = int64_t(st.st_mtime);
  info.mode = st.st_mode & 07777;
}

}  // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its dead number.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

// Gives up ownership: the destructor then finds -1 and closes nothing, so whoever takes the number
// must close it. Both moves rely on this.
int Descriptor::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return ".";
  return buffer;
}

int StatNoFollow(const std::string& path, EntryInfo& info) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno;
  Describe(st, info);
  // faccessat follows links and would answer for the target, so a link counts as not writable.
  // AT_EACCESS asks with the effective ids, the ones a later open is judged by.
  info.writable = !info.is_symlink && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  return 0;
}

int RealPath(const std::string& path, std::string& resolved) {
  // The null buffer makes realpath allocate the result, hence the free below.
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return errno;
  resolved = real;
  std::free(real);
  return 0;
}

int OpenDirectory(const std::string& path, Descriptor& directory) {
  // O_PATH needs no read permission on the directory itself.
  const int fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // The assignment closes what directory held before; on failure it keeps its old descriptor.
  directory = Descriptor(fd);
  return 0;
}

int ListDirectory(const std::string& path, std::vector<std::string>& names) {
  Descriptor directory;
  const int err = OpenDirectory(path, directory);
  return err != 0 ? err : ListDirectoryAt(directory.get(), names);
}

int StatAt(int directory, const std::string& name, EntryInfo& info) {
  struct stat st;
  const int flags = name.empty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
  if (fstatat(directory, name.c_str(), &st, flags) != 0) return errno;
  Describe(st, info);
  // The access check names the directory as ".", since an empty name without AT_EMPTY_PATH would
  // fail.
  info.writable =
      !info.is_symlink && faccessat(directory, name.empty() ? "." : name.c_str(), W_OK, AT_EACCESS) == 0;
  return 0;
}

int OpenDirectoryAt(int directory, const std::string& name, Descriptor& opened) {
  const int fd = openat(directory, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  // O_PATH with O_NOFOLLOW opens a link itself rather than failing.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    close(fd);
    return ENOTDIR;
  }
  opened = Descriptor(fd);
  return 0;
}

int ReadLinkAt(int directory, const std::string& name, std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t n = readlinkat(directory, name.c_str(), buffer, sizeof buffer);
  if (n < 0) return errno;
  // readlinkat cuts a long target silently, so a completely filled buffer may be a cut one and is
  // refused. It adds no terminator either, so the length must be passed on.
  if (size_t(n) >= sizeof buffer) return ENAMETOOLONG;
  target.assign(buffer, size_t(n));
  return 0;
}

int ListDirectoryAt(int directory, std::vector<std::string>& names) {
  // A fresh descriptor can be read where an O_PATH one cannot, and has its own position, so a
  // listing starts at the first entry.
  const int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // On success the stream owns fd and closedir closes it; only a failure leaves it to be closed
  // here, after errno is saved from the close.
  DIR* dir = fdopendir(fd);
  if (!dir) {
    const int err = errno;
    close(fd);
    return err;
  }
  names.clear();
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return 0;
}

int OpenFileAt(int directory, const std::string& name, Access access, int& fd) {
  const int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  return OpenPlainAt(directory, name, flags, fd);
}

int CreateFileAt(int directory, const std::string& name, int& fd) {
  return OpenPlainAt(directory, name, O_RDWR | O_CREAT | O_TRUNC, fd);
}

int CloseFile(int fd) { return close(fd) == 0 ? 0 : errno; }

// A write may take fewer bytes than asked, so the loop goes on from done. If 100 of 300 bytes go
// out and the disk is then full, ENOSPC comes back with done at 100. A write of 0 bytes ends with
// success, so callers must compare done with count.
int WriteFile(int fd, const uint8_t* buffer, size_t count, size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = write(fd, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return 0;
}

// End of file is success with a short count: 512 bytes asked at position 1000 of a 1200-byte file
// give done = 200. An error after some bytes is held back as well, and those bytes count.
int ReadFileAt(int fd, uint64_t position, uint8_t* buffer, size_t count, size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = pread(fd, buffer + done, count - done, off_t(position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done ? 0 : errno;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return 0;
}

// Unlike ReadFileAt, an error is returned even after some bytes were written; done tells how many.
int WriteFileAt(int fd, uint64_t position, const uint8_t* buffer, size_t count, size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = pwrite(fd, buffer + done, count - done, off_t(position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return 0;
}

int FileSize(int fd, uint64_t& size) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  size = uint64_t(st.st_size);
  return 0;
}

int TruncateFile(int fd, uint64_t length) { return ftruncate(fd, off_t(length)) == 0 ? 0 : errno; }

int MakeDirectoryAt(int directory, const std::string& name) {
  return mkdirat(directory, name.c_str(), 0777) == 0 ? 0 : errno;
}

int RemoveDirectoryAt(int directory, const std::string& name) {
  return unlinkat(directory, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int RemoveFileAt(int directory, const std::string& name) {
  return unlinkat(directory, name.c_str(), 0) == 0 ? 0 : errno;
}

int RenameAt(int from_directory, const std::string& from, int to_directory, const std::string& to) {
  // The kernel checks and renames in one step here, so no entry can appear in between.
  if (renameat2(from_directory, from.c_str(), to_directory, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL can also mean a directory moved into itself; the plain rename below then reports it
  // again.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: the check and the rename are two steps.
  struct stat st;
  // Not following links makes a dangling link count as an existing entry.
  if (fstatat(to_directory, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(from_directory, from.c_str(), to_directory, to.c_str()) == 0 ? 0 : errno;
}

int SetWritableAt(int directory, const std::string& name, bool writable) {
  struct stat st;
  if (fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  mode_t mode = st.st_mode & 07777;
  // The two ways are not mirror images: 0444 made writable becomes 0644, for the owner alone,
  // while 0664 made read-only loses both write bits and becomes 0444.
  mode = writable ? (mode | S_IWUSR) : (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
  // Never through a link that took the name's place meanwhile.
  return fchmodat(directory, name.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// Works on the open file, whatever its name is now. Descriptors already open for writing go on
// writing, as permission is checked at the open.
int MakeReadOnly(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  return fchmod(fd, st.st_mode & 07777 & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? 0 : errno;
}

// Makes creations, removals and renames in the directory last; fsync refuses an O_PATH descriptor,
// hence the reopening.
int SyncDirectory(int directory) {
  const int fd = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return err;
}

}  // namespace pc::host
