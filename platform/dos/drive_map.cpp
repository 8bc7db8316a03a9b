/*
 * Parses a comma-separated mapping into a table of drive roots and answers lookups by drive
 * number. Parsing ends in Map, which stores a drive's path and its open root together, so a
 * non-empty path alone marks the drive as mapped. Lookups check that mark first and give an empty
 * value for other numbers.
 */
#include "platform/dos/drive_map.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/host/host_files.h"

namespace pc {

int DriveMap::DriveOfLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

DriveMap DriveMap::FromSpec(std::string_view mapping, const std::string& start_directory) {
  DriveMap map;
  while (!mapping.empty()) {
    size_t comma = mapping.find(',');
    std::string_view entry = mapping.substr(0, comma);
    // Cut off before the entry is judged, so skipping an empty one still advances the loop.
    mapping = comma == std::string_view::npos ? std::string_view() : mapping.substr(comma + 1);
    if (entry.empty()) continue;
    int drive = entry.size() >= 2 && entry[1] == '=' ? DriveOfLetter(entry[0]) : -1;
    if (drive < 0) throw std::invalid_argument("LUM_DRIVES: \"" + std::string(entry) + "\" is not LETTER=DIRECTORY");
    std::string directory(entry.substr(2));
    // From /home/u, "D=games" gives /home/u/games, and a bare "D=" gives /home/u/.
    if (directory.empty() || directory[0] != '/') directory = start_directory + "/" + directory;
    map.Map(drive, directory);
  }
  // Done last, so an explicit "C=" wins.
  if (!map.IsMapped(kDriveC)) map.Map(kDriveC, start_directory);
  return map;
}

DriveMap DriveMap::FromEnvironment() {
  const char* mapping = std::getenv("LUM_DRIVES");
  return FromSpec(mapping ? mapping : "", host::CurrentDirectory());
}

void DriveMap::Map(int drive, const std::string& host_directory) {
  std::string real;
  host::EntryInfo info;
  host::Descriptor root;
  // The range test guards the indexing below, and a failure throws before either array changes,
  // keeping any earlier mapping.
  if (drive < 0 || drive >= kDriveCount || host::RealPath(host_directory, real) != 0 ||
      host::StatNoFollow(real, info) != 0 || !info.is_directory || host::OpenDirectory(real, root) != 0)
    throw std::invalid_argument("drive " + std::string(1, char('A' + (drive < 0 ? 0 : drive))) +
                                ": \"" + host_directory + "\" is not a directory");
  roots_[size_t(drive)] = real;
  root_descriptors_[size_t(drive)] = std::make_shared<const host::Descriptor>(std::move(root));
}

bool DriveMap::IsMapped(int drive) const {
  return drive >= 0 && drive < kDriveCount && !roots_[size_t(drive)].empty();
}

const std::string& DriveMap::Root(int drive) const {
  static const std::string kNone;
  return IsMapped(drive) ? roots_[size_t(drive)] : kNone;
}

const host::SharedDescriptor& DriveMap::RootDescriptor(int drive) const {
  // Null for an unmapped drive, so check before dereferencing.
  static const host::SharedDescriptor kNone;
  return IsMapped(drive) ? root_descriptors_[size_t(drive)] : kNone;
}

int DriveMap::LastDrive() const {
  // A count, not an index: G: is drive 6 and gives 7.
  int last = 5;
  for (int d = 0; d < kDriveCount; ++d)
    if (IsMapped(d) && d + 1 > last) last = d + 1;
  return last;
}

}  // namespace pc
