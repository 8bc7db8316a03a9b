/*
 * Checks printer bytes on their way to a host file or shell command, and a child program's start
 * and exit code. The printer tests read their file back only once the PrinterOutput is destroyed,
 * and name it by process id to keep concurrent runs apart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host/child_process.h"
#include "platform/host/printer_output.h"

namespace pc {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrinterOutput, CreatedAtTheFirstByteAndAppended) {
  const std::string file = ::testing::TempDir() + "lum_printer_" + std::to_string(getpid()) + ".txt";
  std::filesystem::remove(file);
  {
    PrinterOutput printer("", file);
    EXPECT_FALSE(std::filesystem::exists(file));
    printer.Print('A');
  }
  {
    // A non-empty first argument wins over the second; truncating here instead of appending would
    // leave only "B".
    PrinterOutput printer(file, "/nonexistent/never.txt");
    printer.Print('B');
  }
  EXPECT_EQ(ReadFile(file), "AB");
  std::filesystem::remove(file);
}

TEST(PrinterOutput, PipesToACommand) {
  const std::string file = ::testing::TempDir() + "lum_printer_pipe_" + std::to_string(getpid()) + ".txt";
  {
    // The block's end must wait for tr to finish, or the read below could find the file still
    // empty.
    PrinterOutput printer("|tr a-z A-Z > " + file, "");
    for (char c : std::string("lpt\n")) printer.Print(uint8_t(c));
  }
  EXPECT_EQ(ReadFile(file), "LPT\n");
  std::filesystem::remove(file);
}

TEST(ChildProcess, RunsWithoutAShellAndReportsTheCode) {
  EXPECT_EQ(SplitCommandTail("  /C  echo\thi "), (std::vector<std::string>{"/C", "echo", "hi"}));
  const ChildResult ok = RunChildProcess("/bin/sh", {"-c", "exit 3"}, "/");
  EXPECT_TRUE(ok.started);
  EXPECT_EQ(ok.exit_code, 3);
  EXPECT_FALSE(RunChildProcess("/nonexistent/program", {}, "/").started);
}

}  // namespace
}  // namespace pc
