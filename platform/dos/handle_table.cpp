/*
 * Keeps the open files and devices of a process in a fixed table, where a handle is simply an
 * index. The Add functions fill free entries, and every entry is given up through Release, which
 * closes the file or commits its replacement, so Close, Reset and the destructor all end files the
 * same way. Read, Write and Seek branch on the entry's device. Console input is collected a line
 * at a time into one buffer that all console handles share, and is handed out from there.
 */
#include "platform/dos/handle_table.h"

#include <cerrno>
#include <cstdio>

namespace pc {
namespace {

constexpr size_t kConsoleLineMax = 127;  // DOS's line buffer holds 128 with the CR
constexpr uint8_t kCtrlZ = 0x1A;

}  // namespace

HandleTable::HandleTable(StandardDevices& devices) : devices_(devices) { Reset(); }

// A process that ends closes its handles, as DOS closes them: a replacement
// takes its name then.
HandleTable::~HandleTable() {
  for (Entry& e : entries_) Release(e);
}

// Gives up one entry and returns the error of a commit, if there is one. A free entry passes
// through harmlessly, so callers can release the whole table without checking.
DosError HandleTable::Release(Entry& e) {
  DosError error = DosError::None;
  if (e.open && e.device == HandleDevice::File) {
    // Only a plain file's descriptor is closed here; that of a replacement belongs to the
    // FileReplacement object.
    if (!e.replacement) {
      host::CloseFile(e.fd);
    } else if (!e.write_failed) {
      // Skipped after a failed write, so an incomplete file never takes the name.
      const int err = e.replacement->Commit();
      error = err == ENOSPC || err == EDQUOT || err == EFBIG ? DosError::DiskFull
              : err == EIO                                   ? DosError::WriteFault
                                                             : DosErrorFromHost(err);
    }
  }
  // Must come after the commit, because clearing the entry also destroys the replacement object.
  e = Entry{};
  return error;
}

// Errors from the releases are dropped, since no call is left to report them to.
void HandleTable::Reset() {
  for (Entry& e : entries_) Release(e);
  const HandleDevice standard[] = {HandleDevice::Console, HandleDevice::Console, HandleDevice::Console,
                                   HandleDevice::Auxiliary, HandleDevice::Printer};
  for (size_t h = 0; h < 5; ++h) {
    Entry& e = entries_[h];
    e.open = true;
    e.device = standard[h];
    e.readable = e.writable = true;
  }
  // Discards what remains of a typed line, which would otherwise be the first input of the next
  // process.
  console_line_.clear();
  console_next_ = 0;
}

bool HandleTable::HasFreeHandle() const {
  for (const Entry& e : entries_)
    if (!e.open) return true;
  return false;
}

// Takes the lowest free handle. A program that closes handle 1 and then opens a file gets 1 again,
// and its standard output goes to that file.
DosResult<uint16_t> HandleTable::Add(Entry entry) {
  for (size_t h = 0; h < entries_.size(); ++h) {
    if (!entries_[h].open) {
      entries_[h] = std::move(entry);
      return {DosError::None, uint16_t(h)};
    }
  }
  return {DosError::TooManyOpenFiles, 0};
}

DosResult<uint16_t> HandleTable::AddFile(int fd, host::Access access, std::string path) {
  // The descriptor belongs to the table from the call on, so it is closed when no entry is free;
  // the caller does not close it.
  if (!HasFreeHandle()) {
    host::CloseFile(fd);
    return {DosError::TooManyOpenFiles, 0};
  }
  Entry e;
  e.open = true;
  e.fd = fd;
  e.readable = access != host::Access::Write;
  e.writable = access != host::Access::Read;
  e.path = std::move(path);
  return Add(std::move(e));
}

DosResult<uint16_t> HandleTable::AddReplacement(std::unique_ptr<host::FileReplacement> file, host::Access access,
                                                std::string path) {
  if (!HasFreeHandle()) return {DosError::TooManyOpenFiles, 0};  // the replacement is dropped, the old file kept
  Entry e;
  e.open = true;
  // Must be read before the move on the next line, which leaves file null.
  e.fd = file->fd();
  e.replacement = std::move(file);
  e.readable = access != host::Access::Write;
  e.writable = access != host::Access::Read;
  e.path = std::move(path);
  return Add(std::move(e));
}

DosResult<uint16_t> HandleTable::AddDevice(HandleDevice device) {
  Entry e;
  e.open = true;
  e.device = device;
  e.readable = e.writable = true;
  return Add(std::move(e));
}

void HandleTable::MakeReadOnly(uint16_t handle) {
  Entry* e = Open(handle);
  if (e && e->device == HandleDevice::File) host::MakeReadOnly(e->fd);
}

// Returns null for a handle that is out of range or free, which callers turn into InvalidHandle.
// The pointer leads into the table itself, so changes made through it last.
HandleTable::Entry* HandleTable::Open(uint16_t handle) {
  if (handle >= entries_.size() || !entries_[handle].open) return nullptr;
  return &entries_[handle];
}

DosError HandleTable::Close(uint16_t handle) {
  Entry* e = Open(handle);
  if (!e) return DosError::InvalidHandle;
  return Release(*e);
}

std::string HandleTable::PathOf(uint16_t handle) const {
  return handle < entries_.size() && entries_[handle].open ? entries_[handle].path : std::string();
}

void HandleTable::ReadConsoleLine() {
  console_line_.clear();
  console_next_ = 0;
  for (;;) {
    uint8_t c = devices_.ConsoleRead();
    // The second read takes the key's code, which would otherwise enter the line as a typed
    // character.
    if (c == 0) {  // an extended key: DOS's line input has no use for it
      devices_.ConsoleRead();
      continue;
    }
    if (c == '\r') break;
    if (c == 0x08 || c == 0x7F) {
      if (!console_line_.empty()) {
        console_line_.pop_back();
        // Step back, overwrite with a space and step back again, to wipe the character from the
        // screen.
        for (uint8_t e : {uint8_t(0x08), uint8_t(' '), uint8_t(0x08)}) devices_.ConsoleWrite(e);
      }
      continue;
    }
    // A full line answers with the bell and drops the character. Return and backspace are handled
    // above, so they still work.
    if (console_line_.size() >= kConsoleLineMax) {
      devices_.ConsoleWrite(0x07);
      continue;
    }
    console_line_ += char(c);
    // Control characters are stored as typed but shown with a caret: 03h appears as ^C, since 3 +
    // 40h is the letter C.
    if (c < ' ') {
      devices_.ConsoleWrite('^');
      devices_.ConsoleWrite(uint8_t(c + '@'));
    } else {
      devices_.ConsoleWrite(c);
    }
  }
  devices_.ConsoleWrite('\r');
  devices_.ConsoleWrite('\n');
  // The program receives both line-end bytes, which come on top of the 127 characters allowed.
  console_line_ += "\r\n";
}

uint16_t HandleTable::ReadConsole(uint8_t* buffer, uint16_t count) {
  // Without this, a read of nothing would wait for a whole line to be typed.
  if (count == 0) return 0;
  // A new line is asked for only when the last one is used up. After "DIR" a read of 2 returns
  // "DI", and the next returns "R" with the line end, without waiting.
  if (console_next_ >= console_line_.size()) ReadConsoleLine();
  uint16_t done = 0;
  while (done < count && console_next_ < console_line_.size()) {
    uint8_t c = uint8_t(console_line_[console_next_++]);
    if (c == kCtrlZ) {  // the end of console input for this read
      // Drops the rest of the line together with the Ctrl-Z. When it is typed first the read
      // returns 0 bytes, which a program takes as the end of the file.
      console_next_ = console_line_.size();
      break;
    }
    buffer[done++] = c;
  }
  return done;
}

DosResult<uint16_t> HandleTable::Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  Entry* e = Open(handle);
  if (!e) return {DosError::InvalidHandle, 0};
  if (!e->readable) return {DosError::AccessDenied, 0};
  switch (e->device) {
    case HandleDevice::Console: return {DosError::None, ReadConsole(buffer, count)};
    case HandleDevice::File: {
      size_t done = 0;
      // The position is kept in the entry and passed with each call, so seeking needs no host call
      // to move anything.
      int err = host::ReadFileAt(e->fd, e->position, buffer, count, done);
      if (err != 0) return {DosErrorFromHost(err), 0};
      e->position += done;
      return {DosError::None, uint16_t(done)};
    }
    default: return {DosError::None, 0};  // nothing ever arrives from these
  }
}

DosResult<uint16_t> HandleTable::Write(uint16_t handle, const uint8_t* buffer, uint16_t count) {
  Entry* e = Open(handle);
  if (!e) return {DosError::InvalidHandle, 0};
  if (!e->writable) return {DosError::AccessDenied, 0};
  switch (e->device) {
    case HandleDevice::Console:
      for (uint16_t i = 0; i < count; ++i) devices_.ConsoleWrite(buffer[i]);
      return {DosError::None, count};
    case HandleDevice::Printer:
      for (uint16_t i = 0; i < count; ++i) devices_.PrinterWrite(buffer[i]);
      return {DosError::None, count};
    case HandleDevice::File: {
      // DOS's way to set a file's length: a write of no bytes cuts or extends the file to the
      // current position.
      if (count == 0) return {DosErrorFromHost(host::TruncateFile(e->fd, e->position)), 0};
      size_t done = 0;
      int err = host::WriteFileAt(e->fd, e->position, buffer, count, done);
      // Moves by what was really written, also when the write stopped early.
      e->position += done;
      // Stays set until the entry is released, so later writes that succeed do not make a
      // replacement complete again.
      if (err != 0 || done < count) e->write_failed = true;
      // A full disk is not an error here: the call succeeds with a count below the one asked for,
      // and the program has to compare the two.
      if (err != 0 && err != ENOSPC && err != EDQUOT && err != EFBIG) return {DosErrorFromHost(err), 0};
      return {DosError::None, uint16_t(done)};
    }
    default: return {DosError::None, count};
  }
}

DosResult<uint32_t> HandleTable::Seek(uint16_t handle, int32_t offset, uint8_t origin) {
  Entry* e = Open(handle);
  if (!e) return {DosError::InvalidHandle, 0};
  if (origin > 2) return {DosError::InvalidFunction, 0};
  // Devices have no position, so seeking on one succeeds and reports 0.
  if (e->device != HandleDevice::File) return {DosError::None, 0};
  uint64_t base = origin == 1 ? e->position : 0;
  if (origin == 2) {
    const int err = host::FileSize(e->fd, base);
    if (err != 0) return {DosErrorFromHost(err), 0};
  }
  // The sum is cut to 32 bits: from 100, an offset of -10 gives 90. It is not compared with the
  // file's size, so a position past the end is accepted.
  const uint32_t target = uint32_t(base + uint64_t(int64_t(offset)));
  e->position = target;
  return {DosError::None, target};
}

}  // namespace pc
