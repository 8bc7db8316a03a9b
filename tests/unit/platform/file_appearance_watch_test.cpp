#include "platform/host/file_appearance_watch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace pc {
namespace {

namespace fs = std::filesystem;

// The file's directory does not exist at first; other names in the parent
// and in the directory are no change of the file.
TEST(FileAppearanceWatch, SeesTheFileAndItsDirectoryComeAndGo) {
  char name[] = "/tmp/lumwatchXXXXXX";
  const fs::path parent = mkdtemp(name);
  const fs::path directory = parent / "dir";
  FileAppearanceWatch watch((directory / "file.sock").string());
  EXPECT_FALSE(watch.Changed());
  std::ofstream(parent / "other");
  EXPECT_FALSE(watch.Changed());
  fs::create_directory(directory);
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed());
  std::ofstream(parent / "more");
  std::ofstream(directory / "unrelated");
  EXPECT_FALSE(watch.Changed());
  std::ofstream(directory / "file.tmp");
  fs::rename(directory / "file.tmp", directory / "file.sock");  // put in place as a handler does
  EXPECT_TRUE(watch.Changed());
  fs::remove(directory / "file.sock");
  EXPECT_TRUE(watch.Changed());
  fs::remove_all(directory);
  EXPECT_TRUE(watch.Changed());
  fs::create_directory(directory);  // watched again from its parent
  std::ofstream(directory / "file.sock");
  EXPECT_TRUE(watch.Changed());
  fs::remove_all(parent);
}

}  // namespace
}  // namespace pc
