/*
 * Turns MIDI messages and generator register writes into text lines and appends them to a file.
 * Both logs own a LineLog, which tracks where the next line goes. The open functions return null
 * when the file cannot be created.
 */
#include "platform/host/midi_event_log.h"

#include <cinttypes>
#include <cstdio>

namespace pc {
namespace {

class MidiLogSink final : public MidiSink {
 public:
  explicit MidiLogSink(std::unique_ptr<LineLog> log) : log_(std::move(log)) {}

  void Message(const MidiMessage& message) override { log_->Write(MidiLogLine(message.began.tick, message) + '\n'); }

 private:
  std::unique_ptr<LineLog> log_;
};

}  // namespace

std::unique_ptr<LineLog> LineLog::Create(const std::string& path) {
  auto file = RecordingFile::Create(path, "log");
  if (!file) return nullptr;
  return std::unique_ptr<LineLog>(new LineLog(std::move(file)));
}

void LineLog::Write(std::string_view line) {
  if (file_->failed()) return;
  // end_ moves only after a full write, so after a short one it still marks the place to cut.
  if (file_->WriteAt(line.data(), line.size(), end_) == line.size()) {
    end_ += line.size();
    return;
  }
  // A reader of the log takes lines; half of one would read as another event.
  file_->CutAt(end_);
}

// A message 90 3C 64 at tick 480 gives "480 90 3C 64"; under running status it gives "480 3C 64".
std::string MidiLogLine(uint64_t tick, const MidiMessage& message) {
  std::string line = std::to_string(tick);
  char hex[4];
  for (uint8_t byte : message.sent()) {
    std::snprintf(hex, sizeof hex, " %02X", byte);
    line += hex;
  }
  return line;
}

std::unique_ptr<MidiSink> OpenMidiLog(const std::string& path) {
  auto log = LineLog::Create(path);
  if (!log) return nullptr;
  return std::make_unique<MidiLogSink>(std::move(log));
}

std::unique_ptr<GeneratorRegisterLog> GeneratorRegisterLog::Open(const std::string& path) {
  auto log = LineLog::Create(path);
  if (!log) return nullptr;
  return std::unique_ptr<GeneratorRegisterLog>(new GeneratorRegisterLog(std::move(log)));
}

void GeneratorRegisterLog::Write(uint64_t tick, uint8_t reg, uint8_t value) {
  char line[40];
  // Even a 20-digit tick makes only 28 characters, so nothing is truncated and length is the
  // line's true size.
  const int length = std::snprintf(line, sizeof line, "%" PRIu64 " R%02X=%02X\n", tick, reg, value);
  log_->Write(std::string_view(line, size_t(length)));
}

}  // namespace pc
