#pragma once
// DOS path names on mapped drives: the current drive, a current directory
// per drive, and the resolution of a DOS name ("\" or "/" between parts,
// ".." stopping at the drive's root) to an entry of a directory inside the
// drive.
//
// A name is walked one part at a time from a descriptor of the drive's root,
// each directory on the way held open, so that nothing another process
// changes meanwhile can lead the walk out: ".." is a step back along the
// walk, never a lookup, and a symbolic link is followed by walking its text
// the same way, only while it stays inside the drive. Names are looked up
// ignoring case, as DOS does; a name longer than DOS's 8.3 also finds the
// entry that its 8.3 form names, and a new entry takes that form.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive_map.h"
#include "platform/host/host_files.h"

namespace pc {

// A directory inside a drive, held open.
struct DriveDirectory {
  int drive = 0;
  host::SharedDescriptor fd;
  std::vector<std::string> parts;  // its host names from the drive's root down
  int get() const { return fd->get(); }
};

struct ResolvedPath {
  DriveDirectory directory;  // holds the entry; is the entry when name is empty
  std::string name;          // host name of the entry (its 8.3 form when new)
  bool exists = false;
  host::EntryInfo info;      // what the entry is, when it exists
  std::string written;       // the last part as the caller wrote it, in its 8.3 form
  int drive() const { return directory.drive; }
};

class DosPaths {
 public:
  explicit DosPaths(DriveMap drives);

  const DriveMap& drives() const { return drives_; }
  int current_drive() const { return current_drive_; }
  void SelectDrive(int drive);  // an unmapped drive is ignored, as DOS does

  // Every part but the last must be an existing directory (else path not
  // found); the last may be missing, which the caller judges. A link that
  // leads out of the drive, or to nothing, is access denied.
  DosResult<ResolvedPath> Resolve(std::string_view dos_path) const;
  // An existing directory.
  DosResult<DriveDirectory> ResolveDirectory(std::string_view dos_path) const;
  // The subdirectory `name` of `directory`, held open.
  DosResult<DriveDirectory> Subdirectory(const DriveDirectory& directory, const std::string& name) const;

  DosError ChangeDirectory(std::string_view dos_path);
  // The current directory of drive (0 = A:) as 47h gives it: no drive, no
  // leading "\".
  DosResult<std::string> CurrentDirectory(int drive) const;
  // Host paths, to tell the user or to start a child process in.
  std::string HostPath(const DriveDirectory& directory, const std::string& name = {}) const;
  std::string CurrentHostDirectory(int drive) const;
  // True when the entry is the current directory of a drive / is or holds one.
  bool IsCurrentDirectory(const ResolvedPath& entry) const;
  bool HoldsCurrentDirectory(const ResolvedPath& entry) const;

  // The names in a directory, without "." and "..".
  DosError List(const DriveDirectory& directory, std::vector<std::string>& names) const;
  // What `name` in `directory` is, a link followed while it stays inside the
  // drive ("." and ".." are the directory and its parent); false for a link
  // that leads out or to nothing.
  bool Describe(const DriveDirectory& directory, const std::string& name, host::EntryInfo& info) const;

 private:
  DriveMap drives_;
  int current_drive_ = DriveMap::kDriveC;
  std::array<std::vector<std::string>, DriveMap::kDriveCount> current_;
};

}  // namespace pc
