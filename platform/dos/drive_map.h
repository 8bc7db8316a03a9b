#pragma once
// Which host directory each DOS drive letter stands for. Drive C: is the
// directory the program was started in unless LUM_DRIVES says otherwise
// ("C=/path,D=/other"); every other letter is unmapped until named there.
#include <array>
#include <string>
#include <string_view>

#include "platform/host/host_files.h"

namespace pc {

class DriveMap {
 public:
  static constexpr int kDriveCount = 26;  // A: .. Z:
  static constexpr int kDriveC = 2;

  // C: = start_directory, then every "L=/path" entry of mapping (relative paths
  // count from start_directory). Throws std::invalid_argument with a message
  // naming the entry that is not a drive letter or not a directory.
  static DriveMap FromSpec(std::string_view mapping, const std::string& start_directory);
  // The process's own: its current directory and $LUM_DRIVES.
  static DriveMap FromEnvironment();

  // 0 for "A" or "a" ... 25 for "Z"; -1 for anything else.
  static int DriveOfLetter(char letter);

  // Maps drive (0 = A:) to an existing host directory, kept in canonical form
  // so that symbolic links are judged against the real root.
  void Map(int drive, const std::string& host_directory);
  bool IsMapped(int drive) const;
  // Canonical host path of the drive's root; empty when unmapped.
  const std::string& Root(int drive) const;
  // The root held open since the drive was mapped: every name in the drive
  // is looked up from it.
  const host::SharedDescriptor& RootDescriptor(int drive) const;
  // The number of drive letters DOS reports (0Eh): at least five, as DOS's
  // default LASTDRIVE, and enough to cover every mapped drive.
  int LastDrive() const;

 private:
  std::array<std::string, kDriveCount> roots_;
  std::array<host::SharedDescriptor, kDriveCount> root_descriptors_;
};

}  // namespace pc
