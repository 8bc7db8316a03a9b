#pragma once
// Plain-text logs of the card's traffic, one event a line, each led by the
// resident handler's tick number:
//   MIDI (KELVO_MIDI=log:FILE)   "TICK XX XX XX"  the bytes of one message
//   generator (KELVO_AY_LOG)     "TICK RNN=XX"    register and value
// in upper-case hexadecimal. Lines are written out as they happen, so a log
// can be followed while the handler runs.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/host/midi_sink.h"

namespace pc {

class GeneratorRegisterLog {
 public:
  // nullptr when the file cannot be created.
  static std::unique_ptr<GeneratorRegisterLog> Open(const std::string& path);
  ~GeneratorRegisterLog();

  void Write(uint64_t tick, uint8_t reg, uint8_t value);

 private:
  explicit GeneratorRegisterLog(std::FILE* file) : file_(file) {}
  std::FILE* file_;
};

// Formats one MIDI log line (without the newline).
std::string MidiLogLine(uint64_t tick, const MidiMessage& message);

}  // namespace pc
