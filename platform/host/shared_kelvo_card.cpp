#include "platform/host/shared_kelvo_card.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/host/resident_link_protocol.h"

namespace pc {
namespace {

struct SharedCard {
  pthread_mutex_t lock;
  KelvoCardState state;
};

// A card file cut short under the programs that map it (another process
// truncated it, or the file system had no room for a page when it was first
// written) would end each of them with SIGBUS at its next access to the lost
// pages. A fault inside a card's mapping puts zeroed memory of the process's
// own in the mapping's place instead, and the access is made again there:
// the program goes on, with a card that is its own from then on. Any other
// SIGBUS goes to the handler that was there before.
constexpr size_t kMostMappings = 8;
std::array<std::atomic<void*>, kMostMappings> g_mappings{};
struct sigaction g_previous_bus_action {};

// The card's memory becomes zeroed memory of this process's own.
void KeepCardToOneself(void* card) {
  const int saved = errno;
  mmap(card, sizeof(SharedCard), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  errno = saved;
}

void TakeOverLostCard(int signal, siginfo_t* info, void* context) {
  const auto* at = static_cast<const char*>(info->si_addr);
  for (std::atomic<void*>& slot : g_mappings) {
    auto* card = static_cast<char*>(slot.load());
    if (card && at >= card && at < card + sizeof(SharedCard)) {
      KeepCardToOneself(card);
      return;
    }
  }
  // Not ours: the fault comes again at once, to the handler before us.
  (void)signal, (void)context;
  sigaction(SIGBUS, &g_previous_bus_action, nullptr);
}

void WatchForLostPages(SharedCard* card) {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = TakeOverLostCard;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    return sigaction(SIGBUS, &action, &g_previous_bus_action) == 0;
  }();
  (void)installed;
  for (std::atomic<void*>& slot : g_mappings) {
    void* empty = nullptr;
    if (slot.compare_exchange_strong(empty, card)) return;
  }
}

void ForgetMapping(SharedCard* card) {
  for (std::atomic<void*>& slot : g_mappings) {
    void* mine = card;
    if (slot.compare_exchange_strong(mine, nullptr)) return;
  }
}

// An access holds the lock for a microsecond; a holder that keeps it this
// long is not coming back soon.
constexpr int kLongestWaitForTheCardSeconds = 2;

class SharedCardMemory final : public KelvoCardMemory {
 public:
  explicit SharedCardMemory(SharedCard* card) : card_(card) { WatchForLostPages(card_); }
  ~SharedCardMemory() override {
    ForgetMapping(card_);
    munmap(card_, sizeof *card_);
  }

  KelvoCardState& state() override { return card_->state; }
  void Lock() override {
    int result = pthread_mutex_trylock(&card_->lock);
    if (result == EBUSY) {
      timespec until{};
      clock_gettime(CLOCK_MONOTONIC, &until);
      until.tv_sec += kLongestWaitForTheCardSeconds;
      result = pthread_mutex_clocklock(&card_->lock, CLOCK_MONOTONIC, &until);
    }
    // Its last holder died holding it: the access it was making is whole
    // or not begun as far as the others can tell, so the card goes on.
    if (result == EOWNERDEAD) pthread_mutex_consistent(&card_->lock);
    if (result == 0 || result == EOWNERDEAD) return;
    // A holder stopped (SIGSTOP, Ctrl-Z) in the moment it held the lock,
    // or a lock scribbled over in the file, would hold this program up for
    // as long: the card is given up as lost, as when its pages are, and the
    // program goes on with a card of its own, its lock a plain one.
    KeepCardToOneself(card_);
    pthread_mutex_lock(&card_->lock);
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
  // Every page is given its room now: one the file system could not find
  // room for at its first write would be lost.
  const int room = posix_fallocate(fd, 0, off_t(sizeof(SharedCard)));
  SharedCard* card = room == 0 ? Map(fd) : nullptr;
  const int making_error = room != 0 ? room : errno;
  close(fd);
  if (!card) {
    error = Because(temporary, making_error);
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
