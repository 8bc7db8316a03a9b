/*
 * Walks a DOS path part by part over the host file system, carrying a canonical host directory
 * from one step to the next. Resolve picks the starting directory and sets the last part aside,
 * Follow takes each step through FindEntry and checks where symbolic links lead, and a missing
 * last entry is reported rather than refused. ResolveDirectory narrows this to existing
 * directories, and ChangeDirectory stores its answer in current_, where later relative lookups
 * start. Because these paths are canonical, containment and equality are decided by comparing
 * strings.
 */
#include "platform/dos/dos_paths.h"

#include <cerrno>
#include <vector>

#include "platform/dos/fcb_name.h"
#include "platform/host/host_files.h"

namespace pc {
namespace {

// DOS keeps a current directory of at most 63 characters (47h's buffer is 64).
constexpr size_t kMaxCurrentDirectory = 63;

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

// Expects a canonical path: "/a/b" gives "/a", and "/a" gives "/" rather than an empty string.
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::vector<std::string_view> SplitParts(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Running one step past the end flushes the last part; empty parts are dropped, so "\A\\B" gives
  // A and B. The views point into the caller's text.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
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

}  // namespace

std::string JoinHostPath(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool IsInsideRoot(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  // The separator after the prefix matters: with root "/home/c", "/home/cd" shares all seven
  // characters but has 'd' where '/' must stand.
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

std::string ResolvedPath::HostPath() const { return name.empty() ? directory : JoinHostPath(directory, name); }

DosPaths::DosPaths(DriveMap drives) : drives_(std::move(drives)) {
  // Unmapped drives get an empty string here, so uses of current_ check IsMapped first.
  for (int d = 0; d < DriveMap::kDriveCount; ++d) current_[size_t(d)] = drives_.Root(d);
}

void DosPaths::SelectDrive(int drive) {
  if (drives_.IsMapped(drive)) current_drive_ = drive;
}

DosResult<std::string> DosPaths::FindEntry(const std::string& directory, std::string_view name) {
  host::EntryInfo info;
  int err = host::StatNoFollow(JoinHostPath(directory, name), info);
  // The exact spelling needs no directory listing; only ENOENT goes on to the search ignoring
  // case.
  if (err == 0) return {DosError::None, std::string(name)};
  if (err != ENOENT) return {DosErrorFromHost(err), {}};
  std::vector<std::string> names;
  err = host::ListDirectory(directory, names);
  if (err != 0) return {DosErrorFromHost(err, DosError::PathNotFound), {}};
  const std::string* best = nullptr;
  // Taking the smallest match makes the choice independent of listing order: for GAME.DAT,
  // "Game.dat" wins over "game.dat".
  for (const std::string& candidate : names)
    if (EqualsIgnoringCase(candidate, name) && (!best || candidate < *best)) best = &candidate;
  if (!best) return {DosError::FileNotFound, {}};
  return {DosError::None, *best};
}

DosResult<std::string> DosPaths::Follow(int drive, const std::string& directory, std::string_view name) const {
  DosResult<std::string> found = FindEntry(directory, name);
  if (!found.ok()) return found;
  std::string path = JoinHostPath(directory, found.value);
  host::EntryInfo info;
  if (host::StatNoFollow(path, info) != 0) return {DosError::FileNotFound, {}};
  // A plain entry below a canonical directory is itself canonical, so only links need RealPath.
  if (!info.is_symlink) return {DosError::None, path};
  std::string real;
  // A link whose target cannot be resolved is refused just like one that leaves the drive.
  if (host::RealPath(path, real) != 0 || !IsInsideRoot(drives_.Root(drive), real)) return {DosError::AccessDenied, {}};
  return {DosError::None, real};
}

DosResult<ResolvedPath> DosPaths::Resolve(std::string_view dos_path) const {
  ResolvedPath result;
  result.drive = current_drive_;
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    result.drive = DriveMap::DriveOfLetter(dos_path[0]);
    if (!drives_.IsMapped(result.drive)) return {DosError::PathNotFound, {}};
    dos_path.remove_prefix(2);
  }
  const std::string& root = drives_.Root(result.drive);
  // Without a leading separator the walk starts in the named drive's own current directory, so
  // "D:FILE" ignores where C: stands.
  std::string directory = !dos_path.empty() && IsSeparator(dos_path[0]) ? root : current_[size_t(result.drive)];

  std::vector<std::string_view> parts = SplitParts(dos_path);
  std::string_view last;
  // A trailing separator, "." or ".." leaves last empty, so the whole path is walked as
  // directories and the result has no name.
  if (!parts.empty() && !IsSeparator(dos_path.back()) && parts.back() != "." && parts.back() != "..") {
    last = parts.back();
    parts.pop_back();
  }
  for (std::string_view part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      // Once a link has been followed, directory is its real location, so ".." goes to the
      // target's parent, not back to where the link was.
      if (directory != root) directory = ParentOf(directory);
      continue;
    }
    if (HasWildcards(part)) return {DosError::PathNotFound, {}};
    DosResult<std::string> next = Follow(result.drive, directory, part);
    host::EntryInfo info;
    // FindEntry reports a missing name as file not found, but for a part on the way DOS expects
    // path not found.
    if (next.error == DosError::FileNotFound) return {DosError::PathNotFound, {}};
    if (!next.ok()) return {next.error, {}};
    if (host::StatNoFollow(next.value, info) != 0 || !info.is_directory) return {DosError::PathNotFound, {}};
    directory = next.value;
  }
  result.directory = directory;
  result.exists = true;
  if (last.empty()) return {DosError::None, result};

  last = WithoutTrailingDots(last);
  // A last part made only of dots, such as "...", has nothing left to look up.
  if (last.empty()) return {DosError::PathNotFound, {}};
  result.written = std::string(last);
  DosResult<std::string> entry = Follow(result.drive, directory, last);
  // Not an error here: a new file's name, or a pattern like "*.DAT" that matches no literal entry,
  // comes back with its directory for the caller to judge.
  if (entry.error == DosError::FileNotFound) {
    result.name = std::string(last);
    result.exists = false;
    return {DosError::None, result};
  }
  if (!entry.ok()) return {entry.error, {}};
  // A link may lead to the drive's root itself; splitting that path would put directory above the
  // root, so name stays empty.
  if (entry.value == root) {
    result.directory = root;
    return {DosError::None, result};
  }
  // After a link, directory and name describe the target, while written still holds the caller's
  // spelling.
  result.directory = ParentOf(entry.value);
  result.name = entry.value.substr(entry.value.rfind('/') + 1);
  return {DosError::None, result};
}

DosResult<std::string> DosPaths::ResolveDirectory(std::string_view dos_path) const {
  DosResult<ResolvedPath> r = Resolve(dos_path);
  if (!r.ok()) return {r.error, {}};
  if (!r.value.exists) return {DosError::PathNotFound, {}};
  std::string path = r.value.HostPath();
  host::EntryInfo info;
  // Resolve has already replaced links by their targets, so a stat that does not follow them is
  // enough.
  if (host::StatNoFollow(path, info) != 0 || !info.is_directory) return {DosError::PathNotFound, {}};
  return {DosError::None, path};
}

DosError DosPaths::ChangeDirectory(std::string_view dos_path) {
  // ResolveDirectory returns only the path, so the drive is worked out again; its success below
  // ensures the index is a mapped drive. The current drive itself does not change.
  int drive = dos_path.size() >= 2 && dos_path[1] == ':' ? DriveMap::DriveOfLetter(dos_path[0]) : current_drive_;
  DosResult<std::string> target = ResolveDirectory(dos_path);
  if (!target.ok()) return target.error;
  // The target lies inside the root, so this unsigned subtraction cannot wrap.
  if (target.value.size() - drives_.Root(drive).size() > kMaxCurrentDirectory) return DosError::PathNotFound;
  current_[size_t(drive)] = target.value;
  return DosError::None;
}

DosResult<std::string> DosPaths::CurrentDirectory(int drive) const {
  if (!drives_.IsMapped(drive)) return {DosError::InvalidDrive, {}};
  const std::string& root = drives_.Root(drive);
  // With root "/home/c", "/home/c/GAMES/LUM" leaves "/GAMES/LUM" and ends as "GAMES\LUM"; the root
  // itself gives an empty string.
  std::string relative = current_[size_t(drive)].substr(root == "/" ? 1 : root.size());
  if (!relative.empty() && relative[0] == '/') relative.erase(0, 1);
  for (char& c : relative)
    if (c == '/') c = '\\';
  return {DosError::None, relative};
}

bool DosPaths::IsCurrentDirectory(const std::string& host_path) const {
  for (int d = 0; d < DriveMap::kDriveCount; ++d)
    if (drives_.IsMapped(d) && current_[size_t(d)] == host_path) return true;
  return false;
}

bool DosPaths::HoldsCurrentDirectory(const std::string& host_path) const {
  // The arguments trade places: host_path plays the root, and the test is whether a current
  // directory lies at or below it.
  for (int d = 0; d < DriveMap::kDriveCount; ++d)
    if (drives_.IsMapped(d) && IsInsideRoot(host_path, current_[size_t(d)])) return true;
  return false;
}

}  // namespace pc
