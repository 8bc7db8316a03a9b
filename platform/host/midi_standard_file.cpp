// KELVO_MIDI=smf:FILE: a format 0 standard MIDI file that sequencers, synths
// and MIDI libraries all read.
//
// Time is kept in the file's own terms: 960 ticks a quarter note, and a tempo
// that follows the handler's MIDI clock (24 clocks a quarter), restated
// whenever the tick rate changes, so that the bars a sequencer draws fall on
// the beats the program counted. What a file's timing already says, the
// real-time bytes (the clock, start, stop, active sensing, reset), is left
// out, and so are the system common messages, which no file reader takes;
// channel messages and SysEx are kept. The file begins at the clock pulse
// that leads the first message, so an idle start costs nothing and the first
// note lies on the grid; it is complete after every message, so it stays
// readable even if the handler is killed, or the disk fills up (the file
// then ends with the last message it had room for).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/host/midi_sink.h"
#include "platform/host/recording_file.h"

namespace pc {
namespace {

constexpr uint16_t kTicksPerQuarter = 960;
constexpr uint32_t kClocksPerQuarter = 24;
constexpr uint32_t kDefaultMicrosecondsPerQuarter = 500000;  // the standard's 120 a minute
constexpr uint32_t kLongestDelta = 0x0FFFFFFF;               // four bytes of variable length
constexpr long kTrackLengthOffset = 18;
constexpr uint8_t kEndOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;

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

// Channel messages and SysEx: what a file keeps.
bool BelongsInAFile(const MidiMessage& message) {
  const uint8_t status = message.bytes[0];
  return status < 0xF0 || status == kSysExStart;
}

class StandardMidiFile final : public MidiSink {
 public:
  explicit StandardMidiFile(std::unique_ptr<RecordingFile> file) : file_(std::move(file)) {
    std::vector<uint8_t> head = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    PutBigEndian(head, kTicksPerQuarter, 2);
    head.insert(head.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    file_->WriteAt(head.data(), head.size(), 0);
    const std::string name = "Kelvo MIDI";
    std::vector<uint8_t> title = {0x00, 0xFF, 0x03, uint8_t(name.size())};
    title.insert(title.end(), name.begin(), name.end());
    Append(title);
  }

  void Message(const MidiMessage& message) override {
    if (!BelongsInAFile(message)) return;
    const uint64_t time_ns = message.began.time_ns;
    if (!started_) Start(time_ns);
    std::vector<uint8_t> event;
    PutDeltaTo(event, TicksAt(time_ns));
    const auto bytes = message.bytes;
    if (bytes[0] == kSysExStart) {
      // A SysEx cut short by another status is closed, so that it reads as whole.
      const bool closed = bytes.back() == kSysExEnd;
      event.push_back(kSysExStart);
      PutVariableLength(event, uint32_t(bytes.size() - 1 + (closed ? 0 : 1)));
      event.insert(event.end(), bytes.begin() + 1, bytes.end());
      if (!closed) event.push_back(kSysExEnd);
    } else {
      event.insert(event.end(), bytes.begin(), bytes.end());
    }
    Append(event);
  }

  void ClockPeriod(double clock_ns, uint64_t time_ns) override {
    const auto tempo = uint32_t(std::lround(clock_ns * kClocksPerQuarter / 1000.0));
    if (tempo == 0 || tempo > 0xFFFFFF || tempo == microseconds_per_quarter_) return;
    if (!started_) {
      microseconds_per_quarter_ = tempo;
      return;
    }
    const uint64_t ticks = TicksAt(time_ns);
    segment_start_ticks_ = ticks;
    segment_start_ns_ = std::max(time_ns, segment_start_ns_);
    microseconds_per_quarter_ = tempo;
    std::vector<uint8_t> event;
    PutDeltaTo(event, ticks);
    PutTempo(event);
    Append(event);
  }

  void ClockPulse(uint64_t time_ns) override { last_pulse_ns_ = time_ns; }

 private:
  // Time 0 is the clock pulse the first message came in, when there is one.
  void Start(uint64_t time_ns) {
    started_ = true;
    const bool pulse_leads = last_pulse_ns_ != 0 && last_pulse_ns_ <= time_ns &&
                             time_ns - last_pulse_ns_ < ClockNs();
    segment_start_ns_ = pulse_leads ? last_pulse_ns_ : time_ns;
    segment_start_ticks_ = 0;
    std::vector<uint8_t> event = {0x00};
    PutTempo(event);
    Append(event);
  }

  double ClockNs() const { return microseconds_per_quarter_ * 1000.0 / kClocksPerQuarter; }

  uint64_t TicksAt(uint64_t time_ns) const {
    if (time_ns <= segment_start_ns_) return segment_start_ticks_;
    const unsigned __int128 scaled = (unsigned __int128)(time_ns - segment_start_ns_) * kTicksPerQuarter;
    const uint64_t quarter_ns = uint64_t(microseconds_per_quarter_) * 1000;
    return segment_start_ticks_ + uint64_t((scaled + quarter_ns / 2) / quarter_ns);
  }

  // The delta time up to `ticks`; a gap longer than one delta can say is
  // bridged by restating the tempo, an event that changes nothing.
  void PutDeltaTo(std::vector<uint8_t>& event, uint64_t ticks) {
    uint64_t delta = ticks > last_event_ticks_ ? ticks - last_event_ticks_ : 0;
    while (delta > kLongestDelta) {
      PutVariableLength(event, kLongestDelta);
      PutTempo(event);
      delta -= kLongestDelta;
    }
    PutVariableLength(event, uint32_t(delta));
    last_event_ticks_ = std::max(ticks, last_event_ticks_);
  }

  void PutTempo(std::vector<uint8_t>& event) const {
    event.insert(event.end(), {0xFF, 0x51, 0x03});
    PutBigEndian(event, microseconds_per_quarter_, 3);
  }

  // Writes the event over the old end of the track, then a new end and the
  // new track length. A track that would outgrow its 32-bit length takes no
  // more events; one the file system has no room for is taken back, the
  // old end of the track written again in its place.
  void Append(const std::vector<uint8_t>& event) {
    if (file_->failed() || uint64_t(track_length_) + event.size() + sizeof kEndOfTrack > UINT32_MAX) return;
    std::vector<uint8_t> bytes = event;
    bytes.insert(bytes.end(), std::begin(kEndOfTrack), std::end(kEndOfTrack));
    const uint64_t end = kTrackLengthOffset + 4 + track_length_;
    if (file_->WriteAt(bytes.data(), bytes.size(), end) != bytes.size()) {
      file_->WriteAt(kEndOfTrack, sizeof kEndOfTrack, end);
      file_->CutAt(end + sizeof kEndOfTrack);
      return;
    }
    track_length_ += uint32_t(event.size());
    std::vector<uint8_t> length;
    PutBigEndian(length, track_length_ + sizeof kEndOfTrack, 4);
    file_->WriteAt(length.data(), length.size(), kTrackLengthOffset);
  }

  std::unique_ptr<RecordingFile> file_;
  bool started_ = false;
  uint32_t microseconds_per_quarter_ = kDefaultMicrosecondsPerQuarter;
  uint64_t segment_start_ns_ = 0;     // where the current tempo began
  uint64_t segment_start_ticks_ = 0;  // and its place in the file
  uint64_t last_event_ticks_ = 0;
  uint64_t last_pulse_ns_ = 0;
  uint32_t track_length_ = 0;  // without the end of track
};

}  // namespace

std::unique_ptr<MidiSink> OpenStandardMidiFile(const std::string& path) {
  auto file = RecordingFile::Create(path);
  if (!file) return nullptr;
  return std::make_unique<StandardMidiFile>(std::move(file));
}

}  // namespace pc
