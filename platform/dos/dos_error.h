#pragma once
// DOS error codes as INT 21h returns them in AX with the carry flag set, and
// the mapping of a host errno onto the code DOS would have given.
#include <cstdint>

namespace pc {

enum class DosError : uint16_t {
  None = 0,
  InvalidFunction = 1,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  InvalidAccessCode = 12,
  WriteFault = 29,
  DiskFull = 39,  // "insufficient disk space" (a replacement that cannot take its name)
  InvalidDrive = 15,
  CurrentDirectory = 16,
  NotSameDevice = 17,
  NoMoreFiles = 18,
  FileExists = 80,
};

// A result or the error that stopped it.
template <class T>
struct DosResult {
  DosError error = DosError::None;
  T value{};
  bool ok() const { return error == DosError::None; }
};

// `missing` is what a vanished name means for the caller: file not found for
// the last component, path not found for a directory on the way.
DosError DosErrorFromHost(int host_errno, DosError missing = DosError::FileNotFound);

}  // namespace pc
