#include "platform/host/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace pc::host {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::string_view kTemporaryPrefix = ".lumbasic-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// A name DOS never lists (it starts with a dot) and no other process of
// ours picks at the same time: the process id is in it.
std::string TemporaryName(int attempt) {
  static std::atomic<unsigned> counter{0};
  return std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(attempt) + std::string(kTemporarySuffix);
}

// The process a temporary name belongs to; 0 for a name of another kind.
pid_t OwnerOf(const std::string& name) {
  if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size() || name.rfind(kTemporaryPrefix, 0) != 0 ||
      name.compare(name.size() - kTemporarySuffix.size(), kTemporarySuffix.size(), kTemporarySuffix) != 0)
    return 0;
  const char* digits = name.c_str() + kTemporaryPrefix.size();
  char* end = nullptr;
  const long pid = std::strtol(digits, &end, 10);
  return end != digits && *end == '-' && pid > 0 ? pid_t(pid) : 0;
}

// A process killed between naming its new file and renaming it (a moment,
// but it happens) leaves the hidden name behind: the next replacement in
// that directory removes it once that process is gone.
void RemoveLeftovers(int directory) {
  std::vector<std::string> names;
  if (ListDirectoryAt(directory, names) != 0) return;
  for (const std::string& name : names) {
    const pid_t owner = OwnerOf(name);
    if (owner != 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH)
      unlinkat(directory, name.c_str(), 0);
  }
}

int CreateNamed(int directory, std::string& name, int& fd) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = TemporaryName(attempt);
    fd = openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int CopyAll(int from, int to) {
  if (lseek(from, 0, SEEK_SET) < 0) return errno;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    size_t done = 0;
    const int err = WriteFile(to, reinterpret_cast<const uint8_t*>(buffer), size_t(n), done);
    if (err != 0) return err;
    if (done < size_t(n)) return ENOSPC;
  }
}

}  // namespace

int FileReplacement::Begin(const SharedDescriptor& directory, const std::string& name,
                           std::unique_ptr<FileReplacement>& out) {
  const int dir = directory->get();
  RemoveLeftovers(dir);
  std::string temporary;
  int fd = openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    // A file system without unnamed files: a hidden name from the start.
    const int err = CreateNamed(dir, temporary, fd);
    if (err != 0) return err;
  }
  struct stat old;
  if (fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
    fchmod(fd, old.st_mode & 07777);
  out.reset(new FileReplacement(directory, name, Descriptor(fd), std::move(temporary)));
  return 0;
}

FileReplacement::FileReplacement(SharedDescriptor directory, std::string name, Descriptor fd, std::string temporary)
    : directory_(std::move(directory)), name_(std::move(name)), fd_(std::move(fd)), temporary_(std::move(temporary)) {}

FileReplacement::~FileReplacement() {
  if (!done_) Abandon();
}

void FileReplacement::Abandon() {
  done_ = true;
  if (!temporary_.empty()) unlinkat(directory_->get(), temporary_.c_str(), 0);
  fd_ = Descriptor();
}

int FileReplacement::Commit() {
  int err = Sync();
  if (err == 0) err = Publish();
  if (err != 0) {
    Abandon();
    return err;
  }
  return SyncDirectory(directory_->get());
}

int FileReplacement::Sync() { return fsync(fd_.get()) == 0 ? 0 : errno; }

// An unnamed file is linked in under a hidden name first: a rename is the
// only step that replaces a name in one go.
int FileReplacement::GiveTemporaryName() {
  const int dir = directory_->get();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = TemporaryName(attempt);
    if (linkat(fd_.get(), "", dir, name.c_str(), AT_EMPTY_PATH) == 0 ||
        linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd_.get())).c_str(), dir, name.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      return 0;
    }
    if (errno != EEXIST) break;
  }
  // Neither way to name an unnamed file is open to us: copy its bytes to a
  // named one.
  std::string name;
  int fd = -1;
  int err = CreateNamed(dir, name, fd);
  if (err != 0) return err;
  temporary_ = name;
  struct stat st;
  if (fstat(fd_.get(), &st) == 0) fchmod(fd, st.st_mode & 07777);
  err = CopyAll(fd_.get(), fd);
  if (err == 0 && fsync(fd) != 0) err = errno;
  fd_ = Descriptor(fd);
  return err;
}

int FileReplacement::Publish() {
  if (temporary_.empty()) {
    const int err = GiveTemporaryName();
    if (err != 0) return err;
  }
  const int dir = directory_->get();
  if (renameat(dir, temporary_.c_str(), dir, name_.c_str()) != 0) return errno;
  temporary_.clear();
  done_ = true;
  return 0;
}

}  // namespace pc::host
