#pragma once
// The file-system calls of the host, each returning 0 or the host's errno.
// The DOS layer decides what a failure means to a DOS program.
//
// Names inside a drive are reached from a descriptor of the directory that
// holds them (the *At calls), one name at a time and never through a
// symbolic link: what a name leads to is judged by the caller, so that no
// change of the file system between a check and its use can lead elsewhere.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc::host {

struct EntryInfo {
  bool is_directory = false;
  bool is_symlink = false;
  bool is_regular = false;  // a plain file (not a pipe, socket or device)
  bool writable = false;   // this process may write it
  uint64_t size = 0;
  int64_t modified = 0;    // seconds since the epoch
  mode_t mode = 0;         // the permission bits
};

// An open descriptor, closed with its last owner.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();

 private:
  int fd_ = -1;
};
using SharedDescriptor = std::shared_ptr<const Descriptor>;

// The process's working directory ("." when it cannot be named).
std::string CurrentDirectory();

int StatNoFollow(const std::string& path, EntryInfo& info);
// The canonical absolute path with every symbolic link resolved.
int RealPath(const std::string& path, std::string& resolved);
// A directory to look names up from (links in the path followed).
int OpenDirectory(const std::string& path, Descriptor& directory);
// The names in a host directory, without "." and "..".
int ListDirectory(const std::string& path, std::vector<std::string>& names);

// The entry `name` of `directory` itself, not what a link leads to; an
// empty name is the directory.
int StatAt(int directory, const std::string& name, EntryInfo& info);
// A subdirectory that is no link (ENOTDIR or ELOOP when it is not one).
int OpenDirectoryAt(int directory, const std::string& name, Descriptor& opened);
int ReadLinkAt(int directory, const std::string& name, std::string& target);
// The names in a directory, without "." and "..".
int ListDirectoryAt(int directory, std::vector<std::string>& names);

enum class Access { Read, Write, ReadWrite };
// Plain files only: ELOOP for a symbolic link, EACCES for a pipe, device or
// directory (whose open could block or mean something else).
int OpenFileAt(int directory, const std::string& name, Access access, int& fd);
int CreateFileAt(int directory, const std::string& name, int& fd);  // O_TRUNC when it exists
int CloseFile(int fd);
int WriteFile(int fd, const uint8_t* buffer, size_t count, size_t& done);
// Reads and writes at a position of the caller's keeping, which the descriptor's own
// position does not follow: one system call a transfer, none a seek.
int ReadFileAt(int fd, uint64_t position, uint8_t* buffer, size_t count, size_t& done);
int WriteFileAt(int fd, uint64_t position, const uint8_t* buffer, size_t count, size_t& done);
int FileSize(int fd, uint64_t& size);
int TruncateFile(int fd, uint64_t length);

int MakeDirectoryAt(int directory, const std::string& name);
int RemoveDirectoryAt(int directory, const std::string& name);
int RemoveFileAt(int directory, const std::string& name);
// Never replaces an entry that is there already (EEXIST).
int RenameAt(int from_directory, const std::string& from, int to_directory, const std::string& to);
int SetWritableAt(int directory, const std::string& name, bool writable);
int SyncDirectory(int directory);
// Takes the write permission away from an open file.
int MakeReadOnly(int fd);

}  // namespace pc::host
