#pragma once
// The printer: LUM_PRINTER names a file to append to, or "|command" to pipe
// the printed bytes to (through /bin/sh); without it, LPT1.TXT in drive C:'s
// directory. Nothing is created until the first byte is printed.
//
// A printer that does not take the bytes (a file that cannot be opened or
// written, a full disk, a command that cannot start, fails or is killed) is
// told once on standard error (user_notice.h), and what is printed from
// then on is dropped, as a failed port dropped it: the program goes on
// printing as before, and lost() tells the end of the run. A command's
// failure is its exit status, known when it ends: at once when it stops
// reading by ending, else at Close.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/display_sink.h"

namespace pc {

class PrinterOutput final : public PrinterSink {
 public:
  // target: the LUM_PRINTER value, or empty for default_file.
  PrinterOutput(std::string target, std::string default_file);
  ~PrinterOutput() override;  // Close()
  PrinterOutput(const PrinterOutput&) = delete;
  PrinterOutput& operator=(const PrinterOutput&) = delete;

  void Print(uint8_t ch) override;
  void Flush() override;
  // Writes out what is held, closes the file, or closes the command's input
  // and waits for it to end, which is when its failure shows.
  void Close();
  // Printed bytes that never reached the file or the command.
  bool lost() const { return lost_; }

 private:
  void Open();
  void StartCommand(const std::string& command);
  void WaitForCommand();
  // Nothing more is sent, and the user is told why (once).
  void Fail(const std::string& why);
  void Stop();
  void Tell(const std::string& why);

  std::string target_;
  int fd_ = -1;
  pid_t command_ = -1;
  std::vector<uint8_t> held_;  // printed since the last flush
  bool failed_ = false;  // nothing more is sent
  bool told_ = false;
  bool lost_ = false;
};

}  // namespace pc
