#include "platform/dos/dos_paths.h"

#include <cerrno>
#include <memory>

#include "platform/dos/fcb_name.h"

namespace pc {
namespace {

// DOS keeps a current directory of at most 63 characters (47h's buffer is 64).
constexpr size_t kMaxCurrentDirectory = 63;
// As many links as the host itself follows in one path.
constexpr int kMaxLinks = 40;
// A name that turns from a directory into something else between the look
// and the open is looked at again, a few times.
constexpr int kLookAgain = 8;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::vector<std::string_view> SplitParts(std::string_view path, bool host) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (host ? path[i] == '/' : IsSeparator(path[i]))) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// "GAME." is how DOS names a file without an extension.
std::string_view WithoutTrailingDots(std::string_view name) {
  while (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return name;
}

bool IsInsideRoot(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// How a name is matched: as DOS matches what a user typed, or exactly, as
// the host reads the text of a link.
enum class Match : uint8_t { AsDos, Exact };

// A found entry, the walk standing at the directory that holds it. An empty
// name: the entry is the directory the walk stands at (the drive's root).
struct Entry {
  std::string name;
  bool exists = false;
  host::EntryInfo info;
};

// The directories from a drive's root down to where a walk has come, each
// held open.
class Walk {
 public:
  Walk(const DriveMap& drives, int drive) : drives_(drives), drive_(drive) {
    levels_.push_back({drives.RootDescriptor(drive), {}});
  }

  // Steps into the directory `part` names; a link is followed.
  DosError Enter(std::string_view part, Match match, int& links);
  // The entry `part` names in the directory the walk is at; a link is
  // followed, the walk then standing where it led.
  DosResult<Entry> Last(std::string_view part, Match match, int& links);

  DriveDirectory Directory() const {
    DriveDirectory d{drive_, levels_.back().fd, {}};
    for (size_t i = 1; i < levels_.size(); ++i) d.parts.push_back(levels_[i].name);
    return d;
  }

 private:
  struct Level {
    host::SharedDescriptor fd;
    std::string name;
  };
  int top() const { return levels_.back().fd->get(); }
  DosResult<std::string> Find(std::string_view part, Match match) const;
  DosError EnterEntry(const std::string& name, int& links);
  DosResult<Entry> LastEntry(const std::string& name, int& links);
  // Walks all of the text of the link `name` but its last part, which is
  // returned; a link that leads out of the drive is access denied.
  DosResult<std::string> FollowLink(const std::string& name, int& links);
  DosResult<Entry> ThisDirectory();

  const DriveMap& drives_;
  int drive_;
  std::vector<Level> levels_;
};

// The host name of the entry `part` names in the walk's directory: the
// exact spelling, else the first in byte order that matches ignoring case,
// else the same for the 8.3 form of a longer name.
DosResult<std::string> Walk::Find(std::string_view part, Match match) const {
  std::string exact(part);
  host::EntryInfo info;
  int err = host::StatAt(top(), exact, info);
  if (err == 0) return {DosError::None, exact};
  if (err != ENOENT) return {DosErrorFromHost(err), {}};
  if (match == Match::Exact) return {DosError::FileNotFound, {}};
  std::vector<std::string> names;
  err = host::ListDirectoryAt(top(), names);
  if (err != 0) return {DosErrorFromHost(err, DosError::PathNotFound), {}};
  const std::string short_form = ShortNameOf(part);
  for (std::string_view wanted : {part, std::string_view(short_form)}) {
    const std::string* best = nullptr;
    for (const std::string& candidate : names)
      if (EqualsIgnoringCase(candidate, wanted) && (!best || candidate < *best)) best = &candidate;
    if (best) return {DosError::None, *best};
  }
  return {DosError::FileNotFound, {}};
}

DosError Walk::Enter(std::string_view part, Match match, int& links) {
  if (part == ".") return DosError::None;
  if (part == "..") {
    if (levels_.size() > 1) levels_.pop_back();
    return DosError::None;
  }
  DosResult<std::string> found = Find(part, match);
  if (found.error == DosError::FileNotFound) return DosError::PathNotFound;
  if (!found.ok()) return found.error;
  return EnterEntry(found.value, links);
}

DosError Walk::EnterEntry(const std::string& name, int& links) {
  for (int look = 0; look < kLookAgain; ++look) {
    host::EntryInfo info;
    int err = host::StatAt(top(), name, info);
    if (err != 0) return DosErrorFromHost(err, DosError::PathNotFound);
    if (info.is_symlink) {
      DosResult<std::string> last = FollowLink(name, links);
      if (!last.ok()) return last.error;
      const DosError e = last.value.empty() ? DosError::None : Enter(last.value, Match::Exact, links);
      return e == DosError::PathNotFound ? DosError::AccessDenied : e;  // a link to nothing
    }
    if (!info.is_directory) return DosError::PathNotFound;
    host::Descriptor opened;
    err = host::OpenDirectoryAt(top(), name, opened);
    if (err == 0) {
      levels_.push_back({std::make_shared<const host::Descriptor>(std::move(opened)), name});
      return DosError::None;
    }
    if (err != ENOTDIR && err != ELOOP) return DosErrorFromHost(err, DosError::PathNotFound);
  }
  return DosError::PathNotFound;
}

DosResult<std::string> Walk::FollowLink(const std::string& name, int& links) {
  if (++links > kMaxLinks) return {DosError::AccessDenied, {}};
  std::string target;
  const int err = host::ReadLinkAt(top(), name, target);
  if (err != 0) return {DosErrorFromHost(err, DosError::PathNotFound), {}};
  if (!target.empty() && target[0] == '/') {
    // An absolute link counts only when it names a place in the drive; the
    // rest of it is walked from the drive's root like any other.
    const std::string& root = drives_.Root(drive_);
    if (!IsInsideRoot(root, target)) {
      std::string real;
      if (host::RealPath(target, real) != 0 || !IsInsideRoot(root, real)) return {DosError::AccessDenied, {}};
      target = real;
    }
    target.erase(0, root == "/" ? 1 : root.size());
    levels_.resize(1);
  }
  std::vector<std::string> parts;
  for (std::string_view part : SplitParts(target, true)) parts.emplace_back(part);
  std::string last;
  if (!parts.empty()) {
    last = parts.back();
    parts.pop_back();
  }
  for (const std::string& part : parts) {
    if (part == ".." && levels_.size() == 1) return {DosError::AccessDenied, {}};  // it leads out of the drive
    const DosError e = Enter(part, Match::Exact, links);
    if (e != DosError::None) return {e == DosError::PathNotFound ? DosError::AccessDenied : e, {}};
  }
  if (last == ".." && levels_.size() == 1) return {DosError::AccessDenied, {}};
  return {DosError::None, last};
}

DosResult<Entry> Walk::Last(std::string_view part, Match match, int& links) {
  DosResult<std::string> found = Find(part, match);
  if (found.error == DosError::FileNotFound) return {DosError::None, Entry{std::string(part), false, {}}};
  if (!found.ok()) return {found.error, {}};
  return LastEntry(found.value, links);
}

DosResult<Entry> Walk::LastEntry(const std::string& name, int& links) {
  host::EntryInfo info;
  const int err = host::StatAt(top(), name, info);
  if (err == ENOENT) return {DosError::None, Entry{name, false, {}}};
  if (err != 0) return {DosErrorFromHost(err), {}};
  if (!info.is_symlink) return {DosError::None, Entry{name, true, info}};
  DosResult<std::string> last = FollowLink(name, links);
  if (!last.ok()) return {last.error, {}};
  const std::string& part = last.value;
  if (part.empty() || part == ".") return ThisDirectory();
  if (part == "..") {
    levels_.pop_back();
    return ThisDirectory();
  }
  DosResult<std::string> found = Find(part, Match::Exact);
  if (!found.ok()) return {DosError::AccessDenied, {}};  // a link to nothing
  return LastEntry(found.value, links);
}

// The directory the walk stands at, as an entry of its parent.
DosResult<Entry> Walk::ThisDirectory() {
  host::EntryInfo info;
  const int err = host::StatAt(top(), {}, info);
  if (err != 0) return {DosErrorFromHost(err), {}};
  if (levels_.size() == 1) return {DosError::None, Entry{{}, true, info}};
  std::string name = levels_.back().name;
  levels_.pop_back();
  return {DosError::None, Entry{std::move(name), true, info}};
}

}  // namespace

DosPaths::DosPaths(DriveMap drives) : drives_(std::move(drives)) {}

void DosPaths::SelectDrive(int drive) {
  if (drives_.IsMapped(drive)) current_drive_ = drive;
}

DosResult<ResolvedPath> DosPaths::Resolve(std::string_view dos_path) const {
  int drive = current_drive_;
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    drive = DriveMap::DriveOfLetter(dos_path[0]);
    if (!drives_.IsMapped(drive)) return {DosError::PathNotFound, {}};
    dos_path.remove_prefix(2);
  }
  Walk walk(drives_, drive);
  int links = 0;
  if (dos_path.empty() || !IsSeparator(dos_path[0])) {
    for (const std::string& part : current_[size_t(drive)])
      if (walk.Enter(part, Match::Exact, links) != DosError::None) return {DosError::PathNotFound, {}};
  }
  std::vector<std::string_view> parts = SplitParts(dos_path, false);
  std::string_view last;
  if (!parts.empty() && !IsSeparator(dos_path.back()) && parts.back() != "." && parts.back() != "..") {
    last = parts.back();
    parts.pop_back();
  }
  for (std::string_view part : parts) {
    if (HasWildcards(part)) return {DosError::PathNotFound, {}};
    const DosError e = walk.Enter(part, Match::AsDos, links);
    if (e != DosError::None) return {e, {}};
  }
  ResolvedPath result;
  if (last.empty()) {
    result.directory = walk.Directory();
    result.exists = true;
    const int err = host::StatAt(result.directory.get(), {}, result.info);
    if (err != 0) return {DosErrorFromHost(err, DosError::PathNotFound), {}};
    return {DosError::None, result};
  }
  last = WithoutTrailingDots(last);
  if (last.empty()) return {DosError::PathNotFound, {}};
  result.written = ShortNameOf(last);
  DosResult<Entry> entry = walk.Last(last, Match::AsDos, links);
  if (!entry.ok()) return {entry.error, {}};
  result.directory = walk.Directory();
  result.exists = entry.value.exists;
  result.info = entry.value.info;
  result.name = result.exists ? entry.value.name : result.written;
  return {DosError::None, result};
}

DosResult<DriveDirectory> DosPaths::Subdirectory(const DriveDirectory& directory, const std::string& name) const {
  host::Descriptor opened;
  const int err = host::OpenDirectoryAt(directory.get(), name, opened);
  if (err != 0) return {DosErrorFromHost(err, DosError::PathNotFound), {}};
  DriveDirectory sub{directory.drive, std::make_shared<const host::Descriptor>(std::move(opened)), directory.parts};
  sub.parts.push_back(name);
  return {DosError::None, sub};
}

DosResult<DriveDirectory> DosPaths::ResolveDirectory(std::string_view dos_path) const {
  DosResult<ResolvedPath> r = Resolve(dos_path);
  if (!r.ok()) return {r.error, {}};
  if (!r.value.exists || !r.value.info.is_directory) return {DosError::PathNotFound, {}};
  if (r.value.name.empty()) return {DosError::None, r.value.directory};
  DosResult<DriveDirectory> sub = Subdirectory(r.value.directory, r.value.name);
  if (!sub.ok()) return {DosError::PathNotFound, {}};
  return sub;
}

DosError DosPaths::ChangeDirectory(std::string_view dos_path) {
  DosResult<DriveDirectory> target = ResolveDirectory(dos_path);
  if (!target.ok()) return target.error;
  size_t length = 0;
  for (const std::string& part : target.value.parts) length += part.size() + 1;
  if (length > kMaxCurrentDirectory + 1) return DosError::PathNotFound;
  current_[size_t(target.value.drive)] = target.value.parts;
  return DosError::None;
}

DosResult<std::string> DosPaths::CurrentDirectory(int drive) const {
  if (!drives_.IsMapped(drive)) return {DosError::InvalidDrive, {}};
  std::string text;
  for (const std::string& part : current_[size_t(drive)]) text += (text.empty() ? "" : "\\") + part;
  return {DosError::None, text};
}

std::string DosPaths::HostPath(const DriveDirectory& directory, const std::string& name) const {
  std::string path = drives_.Root(directory.drive);
  auto append = [&path](const std::string& part) {
    if (path.empty() || path.back() != '/') path += '/';
    path += part;
  };
  for (const std::string& part : directory.parts) append(part);
  if (!name.empty()) append(name);
  return path;
}

std::string DosPaths::CurrentHostDirectory(int drive) const {
  return HostPath(DriveDirectory{drive, nullptr, current_[size_t(drive)]});
}

bool DosPaths::IsCurrentDirectory(const ResolvedPath& entry) const {
  const std::string path = HostPath(entry.directory, entry.name);
  for (int d = 0; d < DriveMap::kDriveCount; ++d)
    if (drives_.IsMapped(d) && CurrentHostDirectory(d) == path) return true;
  return false;
}

bool DosPaths::HoldsCurrentDirectory(const ResolvedPath& entry) const {
  const std::string path = HostPath(entry.directory, entry.name);
  for (int d = 0; d < DriveMap::kDriveCount; ++d)
    if (drives_.IsMapped(d) && IsInsideRoot(path, CurrentHostDirectory(d))) return true;
  return false;
}

DosError DosPaths::List(const DriveDirectory& directory, std::vector<std::string>& names) const {
  return DosErrorFromHost(host::ListDirectoryAt(directory.get(), names), DosError::PathNotFound);
}

bool DosPaths::Describe(const DriveDirectory& directory, const std::string& name, host::EntryInfo& info) const {
  if (name == "." || name == "..") return host::StatAt(directory.get(), name == "." ? std::string() : name, info) == 0;
  if (host::StatAt(directory.get(), name, info) != 0) return false;
  if (!info.is_symlink) return true;
  Walk walk(drives_, directory.drive);
  int links = 0;
  for (const std::string& part : directory.parts)
    if (walk.Enter(part, Match::Exact, links) != DosError::None) return false;
  DosResult<Entry> entry = walk.Last(name, Match::Exact, links);
  if (!entry.ok() || !entry.value.exists) return false;
  info = entry.value.info;
  return true;
}

}  // namespace pc
