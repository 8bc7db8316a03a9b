/*
 * The first printed byte opens the target, and the stream then stays open until destruction.
 */
#include "platform/host/printer_output.h"

namespace pc {

PrinterOutput::PrinterOutput(std::string target, std::string default_file)
    : target_(target.empty() ? std::move(default_file) : std::move(target)) {}

PrinterOutput::~PrinterOutput() {
  if (!file_) return;
  // A popen stream needs pclose, which also waits for the command to end.
  if (is_pipe_) {
    pclose(file_);
  } else {
    fclose(file_);
  }
}

void PrinterOutput::Open() {
  if (!target_.empty() && target_[0] == '|') {
    // Running the user's own command is what the setting is for.
    file_ = popen(target_.c_str() + 1, "w");
    is_pipe_ = true;
  } else {
    file_ = fopen(target_.c_str(), "ab");
  }
  // Latched, so later bytes do not retry the open.
  failed_ = file_ == nullptr;
}

void PrinterOutput::Print(uint8_t ch) {
  if (!file_ && !failed_) Open();
  if (file_) fputc(ch, file_);
}

void PrinterOutput::Flush() {
  if (file_) fflush(file_);
}

}  // namespace pc
