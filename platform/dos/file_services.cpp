/*
 * Carries out the DOS file calls by turning register arguments into work on host files. Dispatch
 * picks a member function by AH; the service fetches names from guest memory, has the paths layer
 * resolve them, and then uses the handle table for open files or the host functions for directory
 * entries. Results and errors go back through the registers, and file data passes through one
 * shared buffer. A directory search keeps its state in the guest's transfer area between calls, so
 * FindNext depends on what FindFirst left there.
 */
#include "platform/dos/file_services.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dos/directory_search.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/fcb_name.h"
#include "platform/dos/handle_table.h"
#include "platform/host/file_replacement.h"
#include "platform/host/host_files.h"

namespace pc {
namespace {

// DOS's longest path name, with its terminating zero.
constexpr size_t kMaxPathName = 128;
// What 29h looks at: a name with its drive is never longer.
constexpr size_t kMaxFcbText = 128;

// Device names that DOS recognises in any directory and with any extension.
// LPT1 is not among them: LPT1.TXT in drive C: is where the printer's output
// is kept, and it must stay readable as a file.
struct DeviceName {
  const char* name;
  HandleDevice device;
};
// Names must be in upper case here, because DeviceOf raises the name it is given before comparing.
constexpr DeviceName kDeviceNames[] = {
    {"CON", HandleDevice::Console},
    {"PRN", HandleDevice::Printer},
    {"AUX", HandleDevice::Auxiliary},
    {"NUL", HandleDevice::Null},
};

// Only the part before the first dot counts and it must match entirely: "nul.txt" is the null
// device, while "NUL1" is an ordinary name.
std::optional<HandleDevice> DeviceOf(std::string_view name) {
  std::string base(name.substr(0, name.find('.')));
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  for (const DeviceName& d : kDeviceNames)
    if (base == d.name) return d.device;
  return std::nullopt;
}

// A host name longer than DOS's twelve characters, cut to eight and three as
// DOS cuts a long name.
std::string DtaName(const std::string& name) {
  constexpr size_t kLongest = 12;
  if (name.size() <= kLongest) return name;
  // The last dot is the one that splits, so "long.name.text" becomes "long.nam.tex". Eight
  // characters, a dot and three more never exceed the twelve that the transfer area has room for.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name.substr(0, kLongest);
  return name.substr(0, std::min<size_t>(dot, 8)) + "." + name.substr(dot + 1, 3);
}

// DTA layout of a found entry.
constexpr uint16_t kDtaAttribute = 21, kDtaTime = 22, kDtaDate = 24, kDtaSize = 26, kDtaName = 30;
// Twelve characters and the terminating zero.
constexpr size_t kDtaNameBytes = 13;

}  // namespace

class FileServicesState {
 public:
  // The buffer holds 65536 bytes and a count in CX is at most 65535, which is why Read and Write
  // need no length check of their own.
  FileServicesState(Memory& memory, DriveMap drives, StandardDevices& devices)
      : memory_(memory), paths_(std::move(drives)), handles_(devices), scratch_(0x10000) {}

  bool Dispatch(Registers& r);
  const DosPaths& paths() const { return paths_; }
  void CloseAllHandles() { handles_.Reset(); }
  std::string HostPathOf(uint16_t handle) const { return handles_.PathOf(handle); }

  using Service = void (FileServicesState::*)(Registers&);
  struct Entry {
    uint8_t function;
    Service service;
  };
  static const Entry kServices[];

 private:
  Memory& memory_;
  DosPaths paths_;
  HandleTable handles_;
  DirectorySearch search_;
  uint16_t dta_segment_ = 0;
  uint16_t dta_offset_ = 0x0080;
  std::vector<uint8_t> scratch_;  // one transfer of up to 64 KiB

  void ResetDisk(Registers&) {}  // every write has reached the host already
  void SelectDrive(Registers& r);
  void CurrentDrive(Registers& r) { r.al() = uint8_t(paths_.current_drive()); }
  // Only the address is kept; the memory there is touched when a search runs.
  void SetTransferArea(Registers& r) { dta_segment_ = r.ds, dta_offset_ = r.dx(); }
  void GetTransferArea(Registers& r) { r.es = dta_segment_, r.bx() = dta_offset_; }
  void ParseName(Registers& r);
  void MakeDirectory(Registers& r);
  void RemoveDirectory(Registers& r);
  void ChangeDirectory(Registers& r);
  void Create(Registers& r);
  void Open(Registers& r);
  void ExtendedOpen(Registers& r);
  void Close(Registers& r);
  void Read(Registers& r);
  void Write(Registers& r);
  void Delete(Registers& r);
  void Seek(Registers& r);
  void Attributes(Registers& r);
  void CurrentDirectory(Registers& r);
  void FindFirst(Registers& r);
  void FindNext(Registers& r);
  void Rename(Registers& r);

  // AX is overwritten with the error code, so a service must have taken what it needs from AL or
  // AH before it fails.
  static void Fail(Registers& r, DosError e) {
    r.set_carry(true);
    r.ax() = uint16_t(e);
  }
  static void Succeed(Registers& r) { r.set_carry(false); }
  // Sets the flags from e; true when the call went well.
  static bool Check(Registers& r, DosError e) {
    if (e != DosError::None) Fail(r, e);
    else Succeed(r);
    return e == DosError::None;
  }

  DosResult<std::string> ReadPathName(uint16_t segment, uint16_t offset) const;
  DosResult<ResolvedPath> ResolvePathName(uint16_t segment, uint16_t offset) const;
  // Where a DOS name leads for opening it: a device, a file that is there
  // (how = Open), or one to create or replace (the other ways).
  enum class How : uint8_t { Open, Create, Replace };
  DosResult<uint16_t> OpenNamed(const std::string& dos_name, How how, host::Access access);
  DosResult<uint16_t> OpenEntry(const ResolvedPath& path, How how, host::Access access, int& host_error);
  void WriteFoundEntry(Registers& r, const DosResult<FoundEntry>& found, const SearchState& state);
};

// The order of the rows does not matter, since the lookup table is built from the function
// numbers. A new service needs its row here to be reached; if two rows had the same number, the
// later one would win.
const FileServicesState::Entry FileServicesState::kServices[] = {
    {0x0D, &FileServicesState::ResetDisk},       {0x0E, &FileServicesState::SelectDrive},
    {0x19, &FileServicesState::CurrentDrive},    {0x1A, &FileServicesState::SetTransferArea},
    {0x29, &FileServicesState::ParseName},       {0x2F, &FileServicesState::GetTransferArea},
    {0x39, &FileServicesState::MakeDirectory},   {0x3A, &FileServicesState::RemoveDirectory},
    {0x3B, &FileServicesState::ChangeDirectory}, {0x3C, &FileServicesState::Create},
    {0x3D, &FileServicesState::Open},            {0x3E, &FileServicesState::Close},
    {0x3F, &FileServicesState::Read},            {0x40, &FileServicesState::Write},
    {0x41, &FileServicesState::Delete},          {0x42, &FileServicesState::Seek},
    {0x43, &FileServicesState::Attributes},      {0x47, &FileServicesState::CurrentDirectory},
    {0x4E, &FileServicesState::FindFirst},       {0x4F, &FileServicesState::FindNext},
    {0x56, &FileServicesState::Rename},          {0x6C, &FileServicesState::ExtendedOpen},
};

namespace {

// The services by function number, for the lookup every file call makes.
const std::array<FileServicesState::Service, 256>& ServicesByFunction() {
  // Built once, on the first call. The table starts out filled with null pointers, which is how
  // Dispatch recognises a function that has no service.
  static const std::array<FileServicesState::Service, 256> by_function = [] {
    std::array<FileServicesState::Service, 256> table{};
    for (const FileServicesState::Entry& e : FileServicesState::kServices) table[e.function] = e.service;
    return table;
  }();
  return by_function;
}

}  // namespace

bool FileServicesState::Dispatch(Registers& r) {
  const Service service = ServicesByFunction()[r.ah()];
  // Tested before any service runs, so the registers are still as the caller left them.
  if (service == nullptr) return false;
  (this->*service)(r);
  return true;
}

// Reads up to the zero byte, with the offset wrapping inside the segment as 16-bit addressing
// does. At most 127 characters fit: when the first 128 bytes hold no zero, the name is refused
// rather than cut, because a cut name could lead to another file.
DosResult<std::string> FileServicesState::ReadPathName(uint16_t segment, uint16_t offset) const {
  std::string name;
  for (size_t i = 0; i < kMaxPathName; ++i) {
    uint8_t c = memory_.Read8(segment, uint16_t(offset + i));
    if (c == 0) return {DosError::None, name};
    name += char(c);
  }
  return {DosError::PathNotFound, {}};
}

// An error from reading the name and one from resolving it come back the same way, so callers have
// one check to make.
DosResult<ResolvedPath> FileServicesState::ResolvePathName(uint16_t segment, uint16_t offset) const {
  DosResult<std::string> name = ReadPathName(segment, offset);
  if (!name.ok()) return {name.error, {}};
  return paths_.Resolve(name.value);
}

void FileServicesState::SelectDrive(Registers& r) {
  paths_.SelectDrive(r.dl());
  // AL is filled from the drive map, whichever drive DL asked for.
  r.al() = uint8_t(paths_.drives().LastDrive());
}

void FileServicesState::ParseName(Registers& r) {
  std::string text;
  // A fixed stretch is copied without looking for an end. The parser stops at the first
  // terminator, and a zero byte is one, so what lies beyond the name does no harm.
  for (size_t i = 0; i < kMaxFcbText; ++i) text += char(memory_.Read8(r.ds, uint16_t(r.si + i)));
  uint8_t control = r.al();
  FcbParse p = ParseFcbName(text, control & 0x01);
  uint16_t fcb = r.di;
  // The drive byte counts from 1 for A:, with 0 for none named: C: is parsed as 2 and stored as 3,
  // and a missing drive, -1, becomes 0. Control bits 1, 2 and 3 each keep what the block already
  // holds in the drive, name or extension when the text lacks that part; with the bit clear, the
  // missing part is overwritten with 0 or blanks.
  if (p.drive >= 0 || !(control & 0x02)) memory_.Write8(r.es, fcb, uint8_t(p.drive + 1));
  for (size_t i = 0; i < 8; ++i)
    if (p.has_name || !(control & 0x04)) memory_.Write8(r.es, uint16_t(fcb + 1 + i), p.fields[i]);
  for (size_t i = 8; i < 11; ++i)
    if (p.has_extension || !(control & 0x08)) memory_.Write8(r.es, uint16_t(fcb + 1 + i), p.fields[i]);
  // SI is left on the first character not used, so a program can call again to parse the next
  // name.
  r.si = uint16_t(r.si + p.consumed);
  // The fields have been written by now, so a drive that is not mapped changes only the result in
  // AL, where it takes precedence over the wildcard answer.
  bool bad_drive = p.drive >= 0 && !paths_.drives().IsMapped(p.drive);
  r.al() = bad_drive ? 0xFF : p.wildcards ? 0x01 : 0x00;
}

void FileServicesState::MakeDirectory(Registers& r) {
  DosResult<ResolvedPath> p = ResolvePathName(r.ds, r.dx());
  if (!p.ok()) return Fail(r, p.error);
  // A file of that name stands in the way just as a directory does.
  if (p.value.exists) return Fail(r, DosError::AccessDenied);
  if (!IsValidNewName(p.value.name)) return Fail(r, DosError::PathNotFound);
  Check(r, DosErrorFromHost(host::MakeDirectoryAt(p.value.directory.get(), p.value.name), DosError::PathNotFound));
}

void FileServicesState::RemoveDirectory(Registers& r) {
  DosResult<ResolvedPath> p = ResolvePathName(r.ds, r.dx());
  if (!p.ok()) return Fail(r, p.error);
  const ResolvedPath& path = p.value;
  if (!path.exists || !path.info.is_directory) return Fail(r, DosError::PathNotFound);
  // This comes before the test for a root, so a path to which both apply reports CurrentDirectory.
  if (paths_.IsCurrentDirectory(path)) return Fail(r, DosError::CurrentDirectory);
  if (path.name.empty()) return Fail(r, DosError::AccessDenied);  // a drive's root
  Check(r, DosErrorFromHost(host::RemoveDirectoryAt(path.directory.get(), path.name), DosError::PathNotFound));
}

void FileServicesState::ChangeDirectory(Registers& r) {
  DosResult<std::string> name = ReadPathName(r.ds, r.dx());
  if (!name.ok()) return Fail(r, name.error);
  // The name goes to the paths layer as text, since that layer keeps the current directories and
  // changes them itself.
  Check(r, paths_.ChangeDirectory(name.value));
}

// Opens or creates one resolved entry and gives it a handle. The host's own error is also passed
// out through host_error, because OpenNamed must recognise ELOOP, which the DOS code no longer
// tells apart.
DosResult<uint16_t> FileServicesState::OpenEntry(const ResolvedPath& path, How how, host::Access access,
                                                 int& host_error) {
  // Checked before the host is touched: with a full table, creating first would change the disk
  // and then have no handle to return. host_error stays 0 here, so OpenNamed does not try again.
  if (!handles_.HasFreeHandle()) return {DosError::TooManyOpenFiles, 0};
  const std::string host_path = paths_.HostPath(path.directory, path.name);
  int fd = -1;
  switch (how) {
    case How::Open: host_error = host::OpenFileAt(path.directory.get(), path.name, access, fd); break;
    case How::Create: host_error = host::CreateFileAt(path.directory.get(), path.name, fd); break;
    case How::Replace: {
      std::unique_ptr<host::FileReplacement> replacement;
      host_error = host::FileReplacement::Begin(path.directory.fd, path.name, replacement);
      // Leaves the switch for the shared error return below. On success the replacement moves into
      // the handle table, which then owns it, and fd is not used.
      if (host_error != 0) break;
      return handles_.AddReplacement(std::move(replacement), access, host_path);
    }
  }
  if (host_error != 0) return {DosErrorFromHost(host_error, path.exists ? DosError::FileNotFound : DosError::PathNotFound), 0};
  return handles_.AddFile(fd, access, host_path);
}

// A name that turns into a link between the look and the open (ELOOP: the
// open never follows one) is looked up again, so that what is opened is
// always what the paths layer judged.
DosResult<uint16_t> FileServicesState::OpenNamed(const std::string& dos_name, How how, host::Access access) {
  // Looks are numbered from 0 and the last allowed is number 8, so a name is tried nine times at
  // most before the ELOOP failure is returned.
  constexpr int kLookAgain = 8;
  for (int look = 0;; ++look) {
    // Resolved afresh on every turn; keeping the first result would only repeat the same failing
    // open.
    DosResult<ResolvedPath> p = paths_.Resolve(dos_name);
    if (!p.ok()) return {p.error, 0};
    const ResolvedPath& path = p.value;
    // Devices come before every test of the entry, so "CON" opens the console in any mode, whether
    // or not a file of that name exists.
    if (std::optional<HandleDevice> device = DeviceOf(path.name)) return handles_.AddDevice(*device);
    if (how == How::Open) {
      // Wildcards need a test only for opening; for a name that is to be created, IsValidNewName
      // refuses them below.
      if (HasWildcards(path.name) || !path.exists) return {DosError::FileNotFound, 0};
      // Pipes and devices of the host have no place on a DOS disk (and could
      // block the open for ever).
      if (path.name.empty() || !path.info.is_regular) return {DosError::AccessDenied, 0};
    } else if (path.name.empty()) {
      return {DosError::AccessDenied, 0};
    } else if (path.exists) {
      // Creating over an existing entry destroys its contents, so it must be a regular file and
      // not read-only. An existing name is not checked for validity, since no new one is being
      // made.
      if (!path.info.is_regular || !path.info.writable) return {DosError::AccessDenied, 0};
    } else if (!IsValidNewName(path.name)) {
      return {DosError::PathNotFound, 0};
    }
    int host_error = 0;
    DosResult<uint16_t> h = OpenEntry(path, how, access, host_error);
    if (host_error != ELOOP || look == kLookAgain) return h;
  }
}

// CX holds the attributes. Directories and volume labels cannot be made through this call and are
// refused before the name is read.
void FileServicesState::Create(Registers& r) {
  if (r.cx() & (attribute::kDirectory | attribute::kVolume)) return Fail(r, DosError::AccessDenied);
  DosResult<std::string> name = ReadPathName(r.ds, r.dx());
  if (!name.ok()) return Fail(r, name.error);
  DosResult<uint16_t> h = OpenNamed(name.value, How::Create, host::Access::ReadWrite);
  if (!Check(r, h.error)) return;
  r.ax() = h.value;
  // Applied once the file is open, so the new handle can still write although later opens for
  // writing are to be refused. A device handle passes through MakeReadOnly unchanged.
  if (r.cx() & attribute::kReadOnly) handles_.MakeReadOnly(h.value);
}

void FileServicesState::Open(Registers& r) {
  // Only the low three bits choose the access; the sharing bits above them are dropped, so AL =
  // 42h opens for reading and writing like AL = 02h.
  uint8_t mode = r.al() & 0x07;
  if (mode > 2) return Fail(r, DosError::InvalidAccessCode);
  DosResult<std::string> name = ReadPathName(r.ds, r.dx());
  if (!name.ok()) return Fail(r, name.error);
  // The order follows the mode numbers 0, 1 and 2, and the range check above keeps the index
  // inside the array.
  const host::Access access[] = {host::Access::Read, host::Access::Write, host::Access::ReadWrite};
  DosResult<uint16_t> h = OpenNamed(name.value, How::Open, access[mode]);
  if (Check(r, h.error)) r.ax() = h.value;
}

// 6Ch, DOS's open-or-create (AL 0, BL the access mode, CX the attributes,
// DL what to do: low nibble for a file that is there, 0 fail, 1 open,
// 2 replace; high nibble for one that is not, 0 fail, 1 create; DS:SI the
// name). A file it creates or replaces is a replacement: it takes the name,
// whole, when its handle is closed, and not at all when a write to it
// failed, so the old file is never lost half-way.
void FileServicesState::ExtendedOpen(Registers& r) {
  if (r.al() != 0) return Fail(r, DosError::InvalidFunction);
  const uint8_t mode = r.bl() & 0x07;
  // DL = 12h splits into 2 for a file that is there and 1 for one that is not: replace it, or
  // create it.
  const uint8_t if_there = r.dl() & 0x0F, if_missing = r.dl() >> 4;
  if (mode > 2) return Fail(r, DosError::InvalidAccessCode);
  if (if_there > 2 || if_missing > 1 || (r.cx() & (attribute::kDirectory | attribute::kVolume)))
    return Fail(r, DosError::InvalidFunction);
  DosResult<std::string> name = ReadPathName(r.ds, r.si);
  if (!name.ok()) return Fail(r, name.error);
  // This look only decides between opening, replacing and refusing. OpenNamed resolves the name
  // again for the open itself.
  DosResult<ResolvedPath> p = paths_.Resolve(name.value);
  if (!p.ok()) return Fail(r, p.error);
  // A device counts as there although no file has its name, so it is never reported as missing.
  const bool there = p.value.exists || DeviceOf(p.value.name);
  if (there && if_there == 0) return Fail(r, DosError::FileExists);
  if (!there && if_missing == 0) return Fail(r, DosError::FileNotFound);
  const host::Access access[] = {host::Access::Read, host::Access::Write, host::Access::ReadWrite};
  // Creating and replacing take the same route, because both write a new file that gets its name
  // at close. Only there tells them apart later, for the result in CX.
  const How how = there && if_there == 1 ? How::Open : How::Replace;
  DosResult<uint16_t> h = OpenNamed(name.value, how, access[mode]);
  if (!Check(r, h.error)) return;
  // The attribute applies to a new file only, not to one that is replaced. CX must be read here,
  // before the line that reports the action overwrites it.
  if (!there && (r.cx() & attribute::kReadOnly)) handles_.MakeReadOnly(h.value);
  r.ax() = h.value;
  r.cx() = how == How::Open ? 1 : there ? 3 : 2;  // opened, replaced, created
}

// For a replacement this is where the file takes its name, so a full disk may be reported only
// now. The handle is free afterwards even when an error is returned.
void FileServicesState::Close(Registers& r) { Check(r, handles_.Close(r.bx())); }

// Guest memory is written only after the read has succeeded, and only with the bytes that arrived.
// AX below CX, down to 0, is how a program sees the end of a file.
void FileServicesState::Read(Registers& r) {
  DosResult<uint16_t> n = handles_.Read(r.bx(), scratch_.data(), r.cx());
  if (!Check(r, n.error)) return;
  memory_.WriteBytes(r.ds, r.dx(), scratch_.data(), n.value);
  r.ax() = n.value;
}

// A count of 0 is passed on as well, since the handle table takes it as a request to set the
// file's size at the current position.
void FileServicesState::Write(Registers& r) {
  memory_.ReadBytes(r.ds, r.dx(), scratch_.data(), r.cx());
  DosResult<uint16_t> n = handles_.Write(r.bx(), scratch_.data(), r.cx());
  if (Check(r, n.error)) r.ax() = n.value;
}

void FileServicesState::Delete(Registers& r) {
  DosResult<ResolvedPath> p = ResolvePathName(r.ds, r.dx());
  if (!p.ok()) return Fail(r, p.error);
  const ResolvedPath& path = p.value;
  if (HasWildcards(path.name) || !path.exists) return Fail(r, DosError::FileNotFound);
  // Removing an entry on a POSIX host depends on the rights to its directory, not on those of the
  // file, so a read-only file has to be refused here.
  if (path.name.empty() || path.info.is_directory || !path.info.writable) return Fail(r, DosError::AccessDenied);
  Check(r, DosErrorFromHost(host::RemoveFileAt(path.directory.get(), path.name)));
}

void FileServicesState::Seek(Registers& r) {
  // CX:DX form one signed number: FFFFh:FFF0h is 16 bytes backwards.
  int32_t offset = int32_t((uint32_t(r.cx()) << 16) | r.dx());
  DosResult<uint32_t> at = handles_.Seek(r.bx(), offset, r.al());
  if (!Check(r, at.error)) return;
  // The new position goes back with its low half in AX and its high half in DX, the opposite of
  // what the register names might suggest.
  r.ax() = uint16_t(at.value);
  r.dx() = uint16_t(at.value >> 16);
}

void FileServicesState::Attributes(Registers& r) {
  // AL = 0 reads the attributes and AL = 1 sets them.
  if (r.al() > 1) return Fail(r, DosError::InvalidFunction);
  DosResult<ResolvedPath> p = ResolvePathName(r.ds, r.dx());
  if (!p.ok()) return Fail(r, p.error);
  const ResolvedPath& path = p.value;
  if (HasWildcards(path.name) || !path.exists) return Fail(r, DosError::FileNotFound);
  const host::EntryInfo& info = path.info;
  if (r.al() == 0) {
    Succeed(r);
    // The host supplies just two facts, directory or not and writable or not. Every file therefore
    // shows the archive bit, and hidden or system are never reported.
    r.cx() = info.is_directory ? attribute::kDirectory
                               : uint16_t(attribute::kArchive | (info.writable ? 0 : attribute::kReadOnly));
    return;
  }
  if (info.is_directory || path.name.empty() || (r.cx() & (attribute::kDirectory | attribute::kVolume)))
    return Fail(r, DosError::AccessDenied);
  // Only the read-only bit reaches the host; other bits, such as hidden, are accepted and have no
  // effect.
  Check(r, DosErrorFromHost(host::SetWritableAt(path.directory.get(), path.name, !(r.cx() & attribute::kReadOnly))));
}

void FileServicesState::CurrentDirectory(Registers& r) {
  // DL = 0 means the current drive and other values count from 1, while the paths layer counts
  // from 0: DL = 3 becomes 2, drive C:.
  int drive = r.dl() == 0 ? paths_.current_drive() : r.dl() - 1;
  DosResult<std::string> dir = paths_.CurrentDirectory(drive);
  if (!Check(r, dir.error)) return;
  // The loop runs one step past the text to write the terminating zero.
  for (size_t i = 0; i <= dir.value.size(); ++i)
    memory_.Write8(r.ds, uint16_t(r.si + i), i < dir.value.size() ? uint8_t(dir.value[i]) : 0);
  r.ax() = 0x0100;
}

// Shared end of both searches. On failure the transfer area is left as it was, and only the flags
// and AX change.
void FileServicesState::WriteFoundEntry(Registers& r, const DosResult<FoundEntry>& found, const SearchState& state) {
  if (!Check(r, found.error)) return;
  // FindNext reads the state back from this place. It has to fit below kDtaAttribute, or the
  // fields written next would overwrite its end.
  for (size_t i = 0; i < state.size(); ++i) memory_.Write8(dta_segment_, uint16_t(dta_offset_ + i), state[i]);
  const FoundEntry& e = found.value;
  uint32_t base = Linear(dta_segment_, dta_offset_);
  memory_.Write8(base + kDtaAttribute, e.attributes);
  memory_.Write16(base + kDtaTime, e.time);
  memory_.Write16(base + kDtaDate, e.date);
  memory_.Write32(base + kDtaSize, e.size);
  const std::string name = DtaName(e.name);
  // All thirteen bytes are written, with zeros after the name, so nothing remains of a longer name
  // found earlier.
  for (size_t i = 0; i < kDtaNameBytes; ++i)
    memory_.Write8(base + kDtaName + i, i < name.size() ? uint8_t(name[i]) : 0);
  r.ax() = 0;
}

void FileServicesState::FindFirst(Registers& r) {
  DosResult<std::string> name = ReadPathName(r.ds, r.dx());
  if (!name.ok()) return Fail(r, name.error);
  std::string_view text = name.value;
  // The directory part keeps its separator: "C:\\GAMES\\*.LUM" splits into "C:\\GAMES\\" and
  // "*.LUM". Without a slash, a drive prefix takes that role, so "C:*.TXT" gives "C:" and "*.TXT";
  // otherwise the whole text is the pattern and the directory part is empty.
  size_t split = text.find_last_of("\\/");
  if (split == std::string_view::npos) split = text.size() >= 2 && text[1] == ':' ? 1 : std::string_view::npos;
  std::string directory_part(split == std::string_view::npos ? "" : text.substr(0, split + 1));
  std::string_view pattern_part = split == std::string_view::npos ? text : text.substr(split + 1);
  SearchState state{};
  DosResult<FoundEntry> found;
  if (HasWildcards(pattern_part)) {
    DosResult<DriveDirectory> directory = paths_.ResolveDirectory(directory_part);
    if (!directory.ok()) return Fail(r, DosError::PathNotFound);
    const DriveDirectory& dir = directory.value;
    std::vector<std::string> names;
    if (paths_.List(dir, names) != DosError::None) return Fail(r, DosError::PathNotFound);
    // A root has no parts and so no dot entries. Elsewhere they go in front, to be the first
    // candidates.
    if (!dir.parts.empty()) names.insert(names.end(), {".", ".."});
    // Captures dir by reference, so it must not be used after this block ends.
    auto describe = [&](const std::string& entry, host::EntryInfo& info) { return paths_.Describe(dir, entry, info); };
    found = search_.First(names, describe, ParseFcbName(pattern_part, false).fields, uint8_t(r.cx()), state);
  } else {
    // A plain name finds what opening it would find.
    DosResult<ResolvedPath> named = paths_.Resolve(text);
    // An empty name is a drive's root, which has no entry of its own to report; it fails like a
    // missing file.
    found = named.ok() && named.value.exists && !named.value.name.empty()
                ? search_.FirstNamed(named.value.name, named.value.info, uint8_t(r.cx()), state)
                : DosResult<FoundEntry>{DosError::FileNotFound, {}};
  }
  WriteFoundEntry(r, found, state);
}

void FileServicesState::FindNext(Registers& r) {
  SearchState state;
  // The state comes from wherever the transfer area is now. A program can run nested searches by
  // giving each its own area and setting it again with 1Ah before going on.
  for (size_t i = 0; i < state.size(); ++i) state[i] = memory_.Read8(dta_segment_, uint16_t(dta_offset_ + i));
  DosResult<FoundEntry> found = search_.Next(state);
  WriteFoundEntry(r, found, state);
}

// The new name takes its 8.3 form; a name that is there already is refused,
// unless it is the same entry written in another case.
void FileServicesState::Rename(Registers& r) {
  DosResult<ResolvedPath> from = ResolvePathName(r.ds, r.dx());
  if (!from.ok()) return Fail(r, from.error);
  DosResult<ResolvedPath> to = ResolvePathName(r.es, r.di);
  if (!to.ok()) return Fail(r, to.error);
  const ResolvedPath &old_entry = from.value, &new_entry = to.value;
  // A rename changes a directory entry and copies no data, so both names must be on one drive.
  if (old_entry.drive() != new_entry.drive()) return Fail(r, DosError::NotSameDevice);
  if (HasWildcards(old_entry.name) || !old_entry.exists) return Fail(r, DosError::FileNotFound);
  // A root has no name to change, and moving a directory from under the current one would leave
  // the paths layer with a directory that is gone.
  if (old_entry.name.empty() || paths_.HoldsCurrentDirectory(old_entry)) return Fail(r, DosError::AccessDenied);
  // Comparing full host paths shows whether both names lead to one entry, which existence alone
  // cannot tell.
  const bool same = paths_.HostPath(old_entry.directory, old_entry.name) ==
                    paths_.HostPath(new_entry.directory, new_entry.name);
  if (new_entry.exists && !same) return Fail(r, DosError::AccessDenied);
  // If the new name exists at this point it is the old entry itself, so its name is the spelling
  // already on disk. The spelling asked for is in written, and using name instead would make a
  // change of case do nothing.
  const std::string& new_name = new_entry.exists ? new_entry.written : new_entry.name;  // a change of case
  if (!IsValidNewName(new_name)) return Fail(r, DosError::PathNotFound);
  // Nothing would change, so the call succeeds without going to the host.
  if (same && new_name == old_entry.name) return Succeed(r);
  Check(r, DosErrorFromHost(host::RenameAt(old_entry.directory.get(), old_entry.name, new_entry.directory.get(), new_name),
                            DosError::PathNotFound));
}

FileServices::FileServices(Memory& memory, DriveMap drives, StandardDevices& devices)
    : state_(std::make_unique<FileServicesState>(memory, std::move(drives), devices)) {}

// Defined here because the unique_ptr can delete the state only where FileServicesState is a
// complete type, which the header does not provide.
FileServices::~FileServices() = default;

bool FileServices::Dispatch(Registers& r) { return state_->Dispatch(r); }

// Only the handle table is reset; the current drive, the directories and the transfer area stay as
// they are.
void FileServices::CloseAllHandles() { state_->CloseAllHandles(); }

const DriveMap& FileServices::drives() const { return state_->paths().drives(); }

int FileServices::current_drive() const { return state_->paths().current_drive(); }

std::string FileServices::HostPathOf(uint16_t handle) const { return state_->HostPathOf(handle); }

std::string FileServices::CurrentHostDirectory() const {
  return state_->paths().CurrentHostDirectory(state_->paths().current_drive());
}

}  // namespace pc
