// KELVO_MIDI=smf:FILE: a format 0 standard MIDI file at one tick a
// millisecond (1000 ticks a quarter note at 60 quarter notes a minute). The
// file is complete after every message, so it stays readable even if the
// handler is killed.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/midi_sink.h"

namespace pc {
namespace {

constexpr uint16_t kTicksPerQuarter = 1000;
constexpr uint32_t kMicrosecondsPerQuarter = 1000000;
constexpr long kTrackLengthOffset = 18;
constexpr uint8_t kEndOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};

void PutVariableLength(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n--) out.push_back(uint8_t(groups[n] | (n ? 0x80 : 0)));
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  while (bytes--) out.push_back(uint8_t(value >> (8 * bytes)));
}

class StandardMidiFile final : public MidiSink {
 public:
  StandardMidiFile(std::FILE* file, uint64_t start_ns) : file_(file), start_ns_(start_ns) {
    std::vector<uint8_t> head = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    PutBigEndian(head, kTicksPerQuarter, 2);
    head.insert(head.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    std::fwrite(head.data(), 1, head.size(), file_);
    std::vector<uint8_t> tempo = {0x00, 0xFF, 0x51, 0x03};
    PutBigEndian(tempo, kMicrosecondsPerQuarter, 3);
    const std::string name = "Kelvo MIDI";
    tempo.insert(tempo.end(), {0x00, 0xFF, 0x03, uint8_t(name.size())});
    tempo.insert(tempo.end(), name.begin(), name.end());
    Append(tempo);
  }
  ~StandardMidiFile() override { std::fclose(file_); }

  void Message(const MidiMessage& message, uint64_t time_ns, uint64_t) override {
    const uint64_t ms = time_ns > start_ns_ ? (time_ns - start_ns_) / 1000000 : 0;
    std::vector<uint8_t> event;
    PutVariableLength(event, uint32_t(ms - last_ms_));
    last_ms_ = ms;
    const auto bytes = message.bytes;
    if (bytes[0] < 0xF0) {
      event.insert(event.end(), bytes.begin(), bytes.end());
    } else if (bytes[0] == 0xF0) {
      event.push_back(0xF0);
      PutVariableLength(event, uint32_t(bytes.size() - 1));
      event.insert(event.end(), bytes.begin() + 1, bytes.end());
    } else {
      // Real-time and system common bytes travel in an escape event.
      event.push_back(0xF7);
      PutVariableLength(event, uint32_t(bytes.size()));
      event.insert(event.end(), bytes.begin(), bytes.end());
    }
    Append(event);
  }

 private:
  // Writes the event over the old end of the track, then a new end and the
  // new track length.
  void Append(const std::vector<uint8_t>& event) {
    std::fseek(file_, long(kTrackLengthOffset + 4 + track_length_), SEEK_SET);
    std::fwrite(event.data(), 1, event.size(), file_);
    std::fwrite(kEndOfTrack, 1, sizeof kEndOfTrack, file_);
    track_length_ += uint32_t(event.size());
    std::vector<uint8_t> length;
    PutBigEndian(length, track_length_ + sizeof kEndOfTrack, 4);
    std::fseek(file_, kTrackLengthOffset, SEEK_SET);
    std::fwrite(length.data(), 1, length.size(), file_);
    std::fflush(file_);
  }

  std::FILE* file_;
  uint64_t start_ns_;
  uint64_t last_ms_ = 0;
  uint32_t track_length_ = 0;  // without the end of track
};

}  // namespace

std::unique_ptr<MidiSink> OpenStandardMidiFile(const std::string& path, uint64_t start_ns) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return nullptr;
  return std::make_unique<StandardMidiFile>(file, start_ns);
}

}  // namespace pc
