#include "platform/host/shared_kelvo_card.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/resident_link_protocol.h"

namespace pc {
namespace {

struct SharedCard {
  pthread_mutex_t lock;
  KelvoCardState state;
};

class SharedCardMemory final : public KelvoCardMemory {
 public:
  explicit SharedCardMemory(SharedCard* card) : card_(card) {}
  ~SharedCardMemory() override { munmap(card_, sizeof *card_); }

  KelvoCardState& state() override { return card_->state; }
  void Lock() override {
    // Its last holder died holding it: the access it was making is whole
    // or not begun as far as the others can tell, so the card goes on.
    if (pthread_mutex_lock(&card_->lock) == EOWNERDEAD) pthread_mutex_consistent(&card_->lock);
  }
  void Unlock() override { pthread_mutex_unlock(&card_->lock); }

 private:
  SharedCard* card_;
};

std::string Because(const std::string& path, int error) { return path + ": " + std::strerror(error); }

SharedCard* Map(int fd) {
  void* at = mmap(nullptr, sizeof(SharedCard), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return at == MAP_FAILED ? nullptr : static_cast<SharedCard*>(at);
}

// The card under its name, when it is a whole one of this layout and the
// user's own; nullptr with `stale` set when it must be replaced.
SharedCard* OpenExisting(const std::string& path, bool& stale, std::string& error) {
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = Because(path, errno);
    return nullptr;
  }
  struct stat st {};
  SharedCard* card = nullptr;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    error = path + ": not a card file of this user";
  } else if (st.st_size == off_t(sizeof(SharedCard)) && (card = Map(fd)) != nullptr &&
             card->state.magic == KelvoCardState::kMagic && card->state.version == KelvoCardState::kVersion) {
    close(fd);
    return card;
  } else {
    stale = true;
  }
  if (card) munmap(card, sizeof *card);
  close(fd);
  return nullptr;
}

// A new card, powered on, put under the name in one step: beside a stale
// one it replaces it; otherwise a card another process made meanwhile wins.
SharedCard* Create(const std::string& path, bool replace, bool& lost_race, std::string& error) {
  const std::string temporary = path + "." + std::to_string(getpid());
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Because(temporary, errno);
    return nullptr;
  }
  SharedCard* card = ftruncate(fd, off_t(sizeof(SharedCard))) == 0 ? Map(fd) : nullptr;
  close(fd);
  if (!card) {
    error = Because(temporary, errno);
    unlink(temporary.c_str());
    return nullptr;
  }
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&card->lock, &attributes);
  pthread_mutexattr_destroy(&attributes);
  card->state.PowerOn();
  const bool placed = replace ? rename(temporary.c_str(), path.c_str()) == 0 : link(temporary.c_str(), path.c_str()) == 0;
  const int placing_error = errno;
  unlink(temporary.c_str());
  if (placed) return card;
  munmap(card, sizeof *card);
  if (!replace && placing_error == EEXIST) {
    lost_race = true;
  } else {
    error = Because(path, placing_error);
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<KelvoCardMemory> OpenSharedKelvoCard(std::string& error) {
  if (!resident_link::PrepareSocketDirectory(error)) return nullptr;
  const std::string path = resident_link::SocketDirectory() + "/kelvo-card";
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool stale = false, lost_race = false;
    if (SharedCard* card = OpenExisting(path, stale, error)) return std::make_shared<SharedCardMemory>(card);
    if (!error.empty()) return nullptr;
    if (SharedCard* card = Create(path, stale, lost_race, error)) return std::make_shared<SharedCardMemory>(card);
    if (!lost_race) return nullptr;
  }
  error = path + ": made and replaced by others over and over";
  return nullptr;
}

}  // namespace pc
