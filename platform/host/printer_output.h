#pragma once
// The printer: LUM_PRINTER names a file to append to, or "|command" to pipe
// the printed bytes to; without it, LPT1.TXT in drive C:'s directory. Nothing
// is created until the first byte is printed. A printer that cannot be
// opened drops its output, as a PC's unconnected port does.
#include <cstdio>
#include <string>

#include "platform/dos/display_sink.h"

namespace pc {

class PrinterOutput final : public PrinterSink {
 public:
  // target: the LUM_PRINTER value, or empty for default_file.
  PrinterOutput(std::string target, std::string default_file);
  ~PrinterOutput() override;
  PrinterOutput(const PrinterOutput&) = delete;
  PrinterOutput& operator=(const PrinterOutput&) = delete;

  void Print(uint8_t ch) override;
  void Flush() override;

 private:
  void Open();

  std::string target_;
  FILE* file_ = nullptr;
  bool is_pipe_ = false;
  bool failed_ = false;
};

}  // namespace pc
