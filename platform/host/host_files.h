#pragma once
// The file-system calls of the host, each returning 0 or the host's errno.
// The DOS layer decides what a failure means to a DOS program.
#include <cstddef>
#include <cstdint>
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
};

// The process's working directory ("." when it cannot be named).
std::string CurrentDirectory();

int StatNoFollow(const std::string& path, EntryInfo& info);
// The names in a directory, without "." and "..".
int ListDirectory(const std::string& path, std::vector<std::string>& names);
// The canonical absolute path with every symbolic link resolved.
int RealPath(const std::string& path, std::string& resolved);

enum class Access { Read, Write, ReadWrite };
// Both refuse to follow a symbolic link in the last component: callers pass
// paths they have already resolved and checked.
int OpenExisting(const std::string& path, Access access, int& fd);
int CreateTruncated(const std::string& path, int& fd);
int CloseFile(int fd);
int ReadFile(int fd, uint8_t* buffer, size_t count, size_t& done);
int WriteFile(int fd, const uint8_t* buffer, size_t count, size_t& done);
int SeekFile(int fd, int64_t offset, int whence, uint64_t& position);
int CurrentPosition(int fd, uint64_t& position);
int TruncateFile(int fd, uint64_t length);

int MakeDirectory(const std::string& path);
int RemoveDirectory(const std::string& path);
int RemoveFile(const std::string& path);
int RenameEntry(const std::string& from, const std::string& to);
int SetWritable(const std::string& path, bool writable);

}  // namespace pc::host
