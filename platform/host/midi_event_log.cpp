#include "platform/host/midi_event_log.h"

#include <cinttypes>

namespace pc {
namespace {

class MidiLogSink final : public MidiSink {
 public:
  explicit MidiLogSink(std::FILE* file) : file_(file) {}
  ~MidiLogSink() override { std::fclose(file_); }

  void Message(const MidiMessage& message) override {
    const std::string line = MidiLogLine(message.began.tick, message);
    std::fprintf(file_, "%s\n", line.c_str());
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
};

}  // namespace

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
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return nullptr;
  return std::make_unique<MidiLogSink>(file);
}

std::unique_ptr<GeneratorRegisterLog> GeneratorRegisterLog::Open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) return nullptr;
  return std::unique_ptr<GeneratorRegisterLog>(new GeneratorRegisterLog(file));
}

GeneratorRegisterLog::~GeneratorRegisterLog() { std::fclose(file_); }

void GeneratorRegisterLog::Write(uint64_t tick, uint8_t reg, uint8_t value) {
  std::fprintf(file_, "%" PRIu64 " R%02X=%02X\n", tick, reg, value);
  std::fflush(file_);
}

}  // namespace pc
