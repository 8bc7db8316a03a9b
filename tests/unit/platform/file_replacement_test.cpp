// A file replaced whole: a process killed at any step leaves the old file or
// the new one, whole, and nothing else under a name DOS lists; a failure
// leaves the old one as it was.
#include "platform/host/file_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace pc::host {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lumreplace-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Descriptor d;
    ASSERT_EQ(OpenDirectory(dir_.string(), d), 0);
    directory_ = std::make_shared<const Descriptor>(std::move(d));
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void WriteAll(FileReplacement& file, const std::string& bytes) {
    size_t done = 0;
    ASSERT_EQ(WriteFile(file.fd(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), done), 0);
    ASSERT_EQ(done, bytes.size());
  }
  // Runs `steps` in a child that kills itself with SIGKILL at its end, as a
  // power cut or `kill -9` would stop lumbasic there.
  void KilledAfter(const std::function<void()>& steps) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      steps();
      raise(SIGKILL);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }

  fs::path dir_;
  SharedDescriptor directory_;
};

TEST_F(FileReplacementTest, KilledAtEveryStepLeavesTheOldOrTheNewFileWhole) {
  const std::string old_bytes(52000, 'o'), new_bytes(60000, 'n');
  struct Stage {
    const char* after;
    bool commits;
  } stages[] = {{"create", false}, {"write", false}, {"sync", false}, {"rename", true}};
  for (const Stage& stage : stages) {
    Put("BIG.LUM", old_bytes);
    KilledAfter([&] {
      std::unique_ptr<FileReplacement> file;
      if (FileReplacement::Begin(directory_, "BIG.LUM", file) != 0) _exit(1);
      const std::string step = stage.after;
      if (step == "create") return;
      size_t done = 0;
      WriteFile(file->fd(), reinterpret_cast<const uint8_t*>(new_bytes.data()), new_bytes.size(), done);
      if (step == "write") return;
      file->Sync();
      if (step == "sync") return;  // the last moment before the rename
      file->Publish();
    });
    EXPECT_EQ(Get("BIG.LUM"), stage.commits ? new_bytes : old_bytes) << "killed after the " << stage.after;
    EXPECT_EQ(Names(), std::vector<std::string>{"BIG.LUM"}) << "killed after the " << stage.after;
  }
}

TEST_F(FileReplacementTest, CommitReplacesAndKeepsTheModeAbandonKeepsTheOld) {
  Put("GAME.LUM", "old");
  fs::permissions(dir_ / "GAME.LUM", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    std::unique_ptr<FileReplacement> file;
    ASSERT_EQ(FileReplacement::Begin(directory_, "GAME.LUM", file), 0);
    WriteAll(*file, "dropped");
  }  // never committed
  EXPECT_EQ(Get("GAME.LUM"), "old");
  std::unique_ptr<FileReplacement> file;
  ASSERT_EQ(FileReplacement::Begin(directory_, "GAME.LUM", file), 0);
  WriteAll(*file, "new");
  EXPECT_EQ(Get("GAME.LUM"), "old");  // nothing shows before the commit
  ASSERT_EQ(file->Commit(), 0);
  EXPECT_EQ(Get("GAME.LUM"), "new");
  EXPECT_EQ(fs::status(dir_ / "GAME.LUM").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A file that was not there appears the same way.
  ASSERT_EQ(FileReplacement::Begin(directory_, "NEW.LUM", file), 0);
  WriteAll(*file, "fresh");
  EXPECT_FALSE(fs::exists(dir_ / "NEW.LUM"));
  ASSERT_EQ(file->Commit(), 0);
  EXPECT_EQ(Get("NEW.LUM"), "fresh");
  EXPECT_EQ(Names(), (std::vector<std::string>{"GAME.LUM", "NEW.LUM"}));
}

// A process killed in the moment between naming its new file and renaming
// it leaves a hidden file; the next replacement in the directory removes it
// once that process is gone, and leaves a living process's alone.
TEST_F(FileReplacementTest, LeftoversOfDeadProcessesAreRemoved) {
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string dead = ".lumbasic-" + std::to_string(gone) + "-7-0.tmp";
  const std::string living = ".lumbasic-" + std::to_string(getpid()) + "-99999-0.tmp";
  Put(dead, "left");
  Put(living, "busy");
  Put(".lumbasic-notes.tmp", "not ours");
  std::unique_ptr<FileReplacement> file;
  ASSERT_EQ(FileReplacement::Begin(directory_, "GAME.LUM", file), 0);
  std::vector<std::string> expected{".lumbasic-notes.tmp", living};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
}

}  // namespace
}  // namespace pc::host
