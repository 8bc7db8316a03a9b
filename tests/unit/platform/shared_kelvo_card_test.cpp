// The card's state in the user's shared file: every opener maps the same
// card, a file of another layout is replaced, and a process that dies
// holding the card's lock leaves it usable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/host/resident_link_protocol.h"
#include "platform/host/shared_kelvo_card.h"

namespace pc {
namespace {

class SharedKelvoCard : public ::testing::Test {
 protected:
  SharedKelvoCard() {
    char name[] = "/tmp/lumcardXXXXXX";
    dir_ = mkdtemp(name);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  ~SharedKelvoCard() override {
    unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(dir_);
  }
  std::string CardPath() const { return resident_link::SocketDirectory() + "/kelvo-card"; }

  std::string dir_;
};

TEST_F(SharedKelvoCard, EveryOpenerMapsTheOneCard) {
  std::string error;
  auto first = OpenSharedKelvoCard(error);
  ASSERT_TRUE(first) << error;
  auto second = OpenSharedKelvoCard(error);
  ASSERT_TRUE(second) << error;
  first->state().generator.registers[7] = 0x3E;
  EXPECT_EQ(second->state().generator.registers[7], 0x3E);
  EXPECT_EQ(second->state().serial.control, 0x16);  // powered on once, by the first
  struct stat st {};
  ASSERT_EQ(stat(CardPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SharedKelvoCard, AFileOfAnotherLayoutIsReplaced) {
  std::string error;
  ASSERT_TRUE(resident_link::PrepareSocketDirectory(error)) << error;
  std::ofstream(CardPath()) << "an older card";
  auto card = OpenSharedKelvoCard(error);
  ASSERT_TRUE(card) << error;
  EXPECT_EQ(card->state().magic, KelvoCardState::kMagic);
  EXPECT_GT(std::filesystem::file_size(CardPath()), sizeof(KelvoCardState));
}

TEST_F(SharedKelvoCard, ALockHolderThatDiesLeavesTheCardUsable) {
  std::string error;
  auto card = OpenSharedKelvoCard(error);
  ASSERT_TRUE(card) << error;
  const pid_t child = fork();
  if (child == 0) {
    auto mine = OpenSharedKelvoCard(error);
    if (mine) mine->Lock();
    _exit(mine ? 0 : 1);  // still holding it
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  card->Lock();  // returns: the dead holder's lock is taken over
  card->Unlock();
}

// A holder stopped while it holds the lock (SIGSTOP, Ctrl-Z): the others
// wait a moment, then go on with a card of their own.
TEST_F(SharedKelvoCard, ALockHolderThatIsStoppedHoldsNobodyUpForLong) {
  std::string error;
  auto card = OpenSharedKelvoCard(error);
  ASSERT_TRUE(card) << error;
  const pid_t child = fork();
  if (child == 0) {
    auto mine = OpenSharedKelvoCard(error);
    if (!mine) _exit(1);
    mine->Lock();
    raise(SIGSTOP);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  const auto start = std::chrono::steady_clock::now();
  card->Lock();
  card->state().generator.registers[7] = 0x3E;
  card->Unlock();
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  EXPECT_GE(waited, 1.9);
  EXPECT_LT(waited, 6.0);  // a loaded machine is slow to wake
  EXPECT_EQ(card->state().generator.registers[7], 0x3E);
}

// Another process cuts the file short while the card is mapped: the card's
// pages are gone from the file, and the program goes on with a card of its
// own rather than dying of SIGBUS at its next access.
TEST_F(SharedKelvoCard, AFileCutShortUnderTheCardKillsNobody) {
  std::string error;
  auto card = OpenSharedKelvoCard(error);
  ASSERT_TRUE(card) << error;
  ASSERT_EQ(truncate(CardPath().c_str(), 0), 0);
  card->Lock();
  card->state().events[KelvoCardState::kEventCapacity - 1].a = 0x42;
  card->state().generator.registers[7] = 0x3E;
  card->Unlock();
  EXPECT_EQ(card->state().generator.registers[7], 0x3E);
  EXPECT_EQ(card->state().events[KelvoCardState::kEventCapacity - 1].a, 0x42);
  // The next opener finds the short file and makes a whole card again.
  auto next = OpenSharedKelvoCard(error);
  ASSERT_TRUE(next) << error;
  EXPECT_EQ(next->state().magic, KelvoCardState::kMagic);
}

}  // namespace
}  // namespace pc
