#pragma once
// A file that takes another's place whole, or appears whole where there was
// none. Its bytes go to a file of its own in the same directory, which has
// no name at all while it is written where the host allows that (else a
// hidden one that DOS never lists); committing syncs it, gives it the
// target's name in one step and syncs the directory. Until then, and after
// any failure or a process killed on the way, the target is exactly as it
// was.
#include <memory>
#include <string>

#include "platform/host/host_files.h"

namespace pc::host {

class FileReplacement {
 public:
  // A replacement for `name` in `directory` (a plain file or nothing; the
  // caller has followed links already). The new file gets the old one's
  // permission bits, or 0666 less the umask.
  static int Begin(const SharedDescriptor& directory, const std::string& name, std::unique_ptr<FileReplacement>& out);
  ~FileReplacement();  // abandons what was not committed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  int fd() const { return fd_.get(); }

  // Sync, Publish, then the directory synced.
  int Commit();
  // The steps of Commit, apart for the tests that stop a process between
  // them: the bytes on the disk, and the name taken in one rename.
  int Sync();
  int Publish();

 private:
  FileReplacement(SharedDescriptor directory, std::string name, Descriptor fd, std::string temporary);
  int GiveTemporaryName();
  void Abandon();

  SharedDescriptor directory_;
  std::string name_;
  Descriptor fd_;
  std::string temporary_;  // its name beside the target, once it has one
  bool done_ = false;
};

}  // namespace pc::host
