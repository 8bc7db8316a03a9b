#pragma once
// The per-process table of 20 DOS handles. 0-4 start as the standard
// devices (input, output, error output, auxiliary, printer); a new file takes
// the lowest free handle. Files are host descriptors, read and written
// without buffering of our own, so nothing is held back from the disk; each
// handle keeps its own position (DOS's 32 bits), so that a seek is no system
// call and a transfer is one.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/standard_devices.h"
#include "platform/host/file_replacement.h"
#include "platform/host/host_files.h"

namespace pc {

enum class HandleDevice : uint8_t { File, Console, Auxiliary, Printer, Null };

class HandleTable {
 public:
  static constexpr int kHandles = 20;

  explicit HandleTable(StandardDevices& devices);
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Closes everything and puts the standard devices back on 0-4.
  void Reset();

  bool HasFreeHandle() const;
  // Takes ownership of fd; too many open files when the table is full.
  // `path` names the file to the user (the host path).
  DosResult<uint16_t> AddFile(int fd, host::Access access, std::string path);
  // A file that takes its name when the handle is closed, unless a write to
  // it failed: then the name keeps the file it had.
  DosResult<uint16_t> AddReplacement(std::unique_ptr<host::FileReplacement> file, host::Access access,
                                     std::string path);
  // A file just created that is to be read-only once closed.
  void MakeReadOnly(uint16_t handle);
  DosResult<uint16_t> AddDevice(HandleDevice device);

  // A replacement that cannot take its name fails with disk full or write
  // fault; the old file stays.
  DosError Close(uint16_t handle);
  // The host path of an open file; empty for a device or a free handle.
  std::string PathOf(uint16_t handle) const;
  DosResult<uint16_t> Read(uint16_t handle, uint8_t* buffer, uint16_t count);
  // A count of 0 cuts or extends a file to its current position, as DOS does.
  // A full disk is a short count, not an error.
  DosResult<uint16_t> Write(uint16_t handle, const uint8_t* buffer, uint16_t count);
  // origin 0 start, 1 current, 2 end; positions are 32-bit as DOS keeps them.
  DosResult<uint32_t> Seek(uint16_t handle, int32_t offset, uint8_t origin);

 private:
  struct Entry {
    bool open = false;
    HandleDevice device = HandleDevice::File;
    int fd = -1;
    uint64_t position = 0;  // where the next read or write of the file begins
    bool readable = false;
    bool writable = false;
    std::string path;
    std::unique_ptr<host::FileReplacement> replacement;  // fd is its file
    bool write_failed = false;
  };
  Entry* Open(uint16_t handle);
  DosResult<uint16_t> Add(Entry entry);
  static DosError Release(Entry& entry);
  uint16_t ReadConsole(uint8_t* buffer, uint16_t count);
  void ReadConsoleLine();

  std::array<Entry, kHandles> entries_;
  StandardDevices& devices_;
  // DOS reads the console a line at a time, with echo and backspace, and
  // hands the line out as it is asked for.
  std::string console_line_;
  size_t console_next_ = 0;
};

}  // namespace pc
