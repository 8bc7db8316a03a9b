#pragma once
// Plain-text logs of the card's traffic, one event a line, each led by the
// resident handler's tick number:
//   MIDI (KELVO_MIDI=log:FILE)   "TICK XX XX XX"  the bytes of one message
//   generator (KELVO_AY_LOG)     "TICK RNN=XX"    register and value
// in upper-case hexadecimal. Lines are written out as they happen, so a log
// can be followed while the handler runs. A line the file system refuses
// (a full disk, a file size limit) ends the log: the user is told once, the
// part of the line it took is cut off, and the handler runs on without it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/midi_sink.h"
#include "platform/host/recording_file.h"

namespace pc {

// A log's file, written a whole line at a time.
class LineLog {
 public:
  // nullptr when the file cannot be created.
  static std::unique_ptr<LineLog> Create(const std::string& path);
  // `line` with its newline; nothing once the file has refused a write.
  void Write(std::string_view line);

 private:
  explicit LineLog(std::unique_ptr<RecordingFile> file) : file_(std::move(file)) {}
  std::unique_ptr<RecordingFile> file_;
  uint64_t end_ = 0;  // where the last whole line ends
};

class GeneratorRegisterLog {
 public:
  // nullptr when the file cannot be created.
  static std::unique_ptr<GeneratorRegisterLog> Open(const std::string& path);

  void Write(uint64_t tick, uint8_t reg, uint8_t value);

 private:
  explicit GeneratorRegisterLog(std::unique_ptr<LineLog> log) : log_(std::move(log)) {}
  std::unique_ptr<LineLog> log_;
};

// Formats one MIDI log line (without the newline).
std::string MidiLogLine(uint64_t tick, const MidiMessage& message);

}  // namespace pc
