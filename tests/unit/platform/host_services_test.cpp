/*
 * Runs the printer output against real files, devices and shell commands, and the child-process
 * runner against /bin/sh. The printer tests write bytes one at a time, let the printer close, then
 * compare what reached the file or standard error. Closing comes first because file contents and a
 * command's exit status are settled only then. Output files carry the process id, so concurrent
 * runs do not share them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/host/child_process.h"
#include "platform/host/printer_output.h"

namespace pc {
namespace {

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrinterOutput, CreatedAtTheFirstByteAndAppended) {
  const std::string file = ::testing::TempDir() + "lum_printer_" + std::to_string(getpid()) + ".txt";
  // The printer appends, so a leftover from an earlier run would add to the expected "AB".
  std::filesystem::remove(file);
  {
    PrinterOutput printer("", file);
    EXPECT_FALSE(std::filesystem::exists(file));
    printer.Print('A');
  }
  {
    // The first argument wins when it is not empty; the second is the fallback used above.
    PrinterOutput printer(file, "/nonexistent/never.txt");
    printer.Print('B');
  }
  EXPECT_EQ(ReadFile(file), "AB");
  std::filesystem::remove(file);
}

TEST(PrinterOutput, PipesToACommand) {
  const std::string file = ::testing::TempDir() + "lum_printer_pipe_" + std::to_string(getpid()) + ".txt";
  {
    PrinterOutput printer("|tr a-z A-Z > " + file, "");
    for (char c : std::string("lpt\n")) printer.Print(uint8_t(c));
  }
  EXPECT_EQ(ReadFile(file), "LPT\n");
  std::filesystem::remove(file);
}

// Prints `lines` lines through a printer that is then closed; what was
// told on standard error comes back.
std::string PrintAPage(PrinterOutput& printer, int lines = 200) {
  ::testing::internal::CaptureStderr();
  // Each line is 20 bytes, so the default 200 lines make 4000.
  for (int line = 0; line < lines; ++line) {
    for (char c : std::string("a line of the page\r\n")) printer.Print(uint8_t(c));
    if (line == 100) printer.Flush();  // as the display's flushes do meanwhile
  }
  // Must precede the end of the capture: a command's exit status is told at the close.
  printer.Close();
  return ::testing::internal::GetCapturedStderr();
}

TEST(PrinterOutput, ABrokenPrinterIsToldOnceAndItsBytesAreLost) {
  signal(SIGPIPE, SIG_IGN);  // as lumbasic has it: a command gone is a failed write
  const struct {
    std::string target, told;
    // 4000 lines make 80000 bytes, past the 65536 a Linux pipe holds by default.
    int lines = 200;
  } cases[] = {
      {"/dev/full", "/dev/full: No space left on device"},
      {"/nonexistent/LPT1.TXT", "/nonexistent/LPT1.TXT: No such file or directory"},
      {"/", "/: Is a directory"},
      {"|/nonexistent/lp 2>/dev/null", "|/nonexistent/lp 2>/dev/null: the command ended with status 127"},
      {"|cat >/dev/null; exit 3", "|cat >/dev/null; exit 3: the command ended with status 3"},
      {"|kill -9 $$", "|kill -9 $$: the command was ended by signal 9 (Killed)"},
      // More than a pipe holds: the last of it finds the command gone.
      {"|exec head -c 5 >/dev/null", "|exec head -c 5 >/dev/null: the command ended before it read all that was printed",
       4000},
  };
  for (const auto& c : cases) {
    PrinterOutput printer(c.target, "");
    EXPECT_EQ(PrintAPage(printer, c.lines), "platform_tests: printer: " + c.told + "; printed output is lost\n")
        << c.target;
    EXPECT_TRUE(printer.lost()) << c.target;
  }
}

TEST(PrinterOutput, AWorkingPrinterLosesNothingAndSaysNothing) {
  const std::string file = ::testing::TempDir() + "lum_printer_page_" + std::to_string(getpid()) + ".txt";
  for (const std::string& target : {file, "|cat >" + file}) {
    // Both rounds share the file, and the size check needs each to start without it.
    std::filesystem::remove(file);
    PrinterOutput printer(target, "");
    EXPECT_EQ(PrintAPage(printer), "") << target;
    EXPECT_FALSE(printer.lost()) << target;
    EXPECT_EQ(std::filesystem::file_size(file), 200u * 20) << target;
  }
  std::filesystem::remove(file);
}

TEST(ChildProcess, RunsWithoutAShellAndReportsTheCode) {
  // Runs of blanks and tabs separate words, and those at the ends yield no empty word.
  EXPECT_EQ(SplitCommandTail("  /C  echo\thi "), (std::vector<std::string>{"/C", "echo", "hi"}));
  const ChildResult ok = RunChildProcess("/bin/sh", {"-c", "exit 3"}, "/");
  EXPECT_TRUE(ok.started);
  EXPECT_EQ(ok.exit_code, 3);
  EXPECT_FALSE(RunChildProcess("/nonexistent/program", {}, "/").started);
}

}  // namespace
}  // namespace pc
