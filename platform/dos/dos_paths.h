#pragma once
// DOS path names on mapped drives: the current drive, a current directory
// per drive, and the resolution of a DOS name ("\" or "/" between parts,
// ".." stopping at the drive's root) to a host path that is always inside the
// drive's directory. Names are looked up ignoring case, as DOS does; a
// symbolic link is followed only when it leads to a place inside the drive.
#include <array>
#include <string>
#include <string_view>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive_map.h"

namespace pc {

struct ResolvedPath {
  int drive = 0;
  std::string directory;  // canonical host directory that holds the entry
  std::string name;       // host name of the entry (as written when new); empty: the directory itself
  bool exists = false;
  std::string written;    // the last part as the caller wrote it
  std::string HostPath() const;
};

class DosPaths {
 public:
  explicit DosPaths(DriveMap drives);

  const DriveMap& drives() const { return drives_; }
  int current_drive() const { return current_drive_; }
  void SelectDrive(int drive);  // an unmapped drive is ignored, as DOS does

  // Every part but the last must be an existing directory (else path not
  // found); the last may be missing, which the caller judges.
  DosResult<ResolvedPath> Resolve(std::string_view dos_path) const;
  // An existing entry: the host path of what the name denotes.
  DosResult<std::string> ResolveDirectory(std::string_view dos_path) const;

  DosError ChangeDirectory(std::string_view dos_path);
  // The current directory of drive (0 = A:) as 47h gives it: no drive, no
  // leading "\".
  DosResult<std::string> CurrentDirectory(int drive) const;
  const std::string& CurrentHostDirectory(int drive) const { return current_[size_t(drive)]; }
  // True when host_path is the current directory of a drive / is or holds one.
  bool IsCurrentDirectory(const std::string& host_path) const;
  bool HoldsCurrentDirectory(const std::string& host_path) const;

  // Where a name that exists already is found in directory, ignoring case;
  // the exact spelling wins, then the first in byte order.
  static DosResult<std::string> FindEntry(const std::string& directory, std::string_view name);

 private:
  // The canonical host path of directory/name, refusing links that leave root.
  DosResult<std::string> Follow(int drive, const std::string& directory, std::string_view name) const;

  DriveMap drives_;
  int current_drive_ = DriveMap::kDriveC;
  std::array<std::string, DriveMap::kDriveCount> current_;
};

std::string JoinHostPath(const std::string& directory, std::string_view name);
bool IsInsideRoot(const std::string& root, const std::string& path);

}  // namespace pc
