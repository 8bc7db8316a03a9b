#pragma once
// The resident handler's one data area: queues, envelopes, pattern, flags.
// Field order and widths are those of the DOS handler, so a dump of a queue
// entry reads the same byte for byte.
#include <array>
#include <cstdint>

namespace midi {

constexpr int kSoundChannels = 4;
constexpr int kMidiChannels = 16;
constexpr int kEnvelopes = 16;
constexpr int kQueueCapacity = 10;
constexpr int kTicksPerBeat = 5;

// One queued note for the sound generator. `envelope` is 1-16, or FFh for a
// fixed amplitude.
struct SoundNote {
  uint8_t pitch;
  uint8_t envelope;
  uint8_t duration;
  uint8_t beats_left;  // 0 = not started
  uint8_t sync;
  uint8_t hold;
  uint8_t step_countdown;
  uint8_t section_steps_left;
  int8_t pitch_step;
  uint8_t section;
  uint8_t amplitude;
  uint8_t base_pitch;
  int8_t level;
  uint8_t phase;

  static constexpr uint8_t kFixedAmplitude = 0xFF;
  bool has_envelope() const { return int8_t(envelope) >= 1 && int8_t(envelope) <= kEnvelopes; }
};
static_assert(sizeof(SoundNote) == 14);

// One queued MIDI note; the entry is as long as a SoundNote, the rest unused.
struct MidiNote {
  uint8_t note;  // 0 = rest
  uint8_t velocity;
  uint8_t duration;
  uint8_t beats_left;  // 0 = not started
  std::array<uint8_t, 10> unused;
};
static_assert(sizeof(MidiNote) == 14);

// Ring of ten notes with one producer (the service) and one consumer (the
// beat pass): the producer fills, then counts; the consumer uncounts, then
// moves on.
template <class Entry>
struct ChannelQueue {
  uint8_t write_index = 0;
  uint8_t read_index = 0;
  uint8_t count = 0;
  std::array<Entry, kQueueCapacity> entries{};

  bool empty() const { return count == 0; }
  bool full() const { return count >= kQueueCapacity; }
  Entry& head() { return entries[read_index]; }
  Entry& tail_slot() { return entries[write_index]; }
  void Flush() { write_index = read_index = count = 0; }
  void CommitTail() {
    ++count;
    write_index = uint8_t((write_index + 1) % kQueueCapacity);
  }
  void PopHead() {
    --count;
    read_index = uint8_t((read_index + 1) % kQueueCapacity);
  }
};

enum EnvelopePhase : uint8_t { kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3 };

// The 13 bytes of an envelope definition, in the order callers pass them.
struct EnvelopeRecord {
  uint8_t step_time;  // bits 0-6 ticks per step; bit 7: keep pitch across repeats
  std::array<int8_t, 3> pitch_step;
  std::array<uint8_t, 3> pitch_count;  // steps in each section, less one
  int8_t attack_rate;
  int8_t decay_rate;
  int8_t sustain_rate;
  int8_t release_rate;
  uint8_t attack_level;  // compared unsigned
  int8_t decay_level;    // compared signed

  static constexpr uint8_t kKeepPitch = 0x80;
  static constexpr uint8_t kStepTicks = 0x7F;
};
static_assert(sizeof(EnvelopeRecord) == 13);

constexpr int kPatternRows = 32;
constexpr int kPatternBytesPerRow = 8;

struct PatternState {
  uint8_t running = 0;  // FFh while playing
  uint8_t sub_beat = 0;
  uint8_t byte_index = 0;
  uint8_t bit_mask = 0x80;
  std::array<uint8_t, kPatternRows * kPatternBytesPerRow> steps{};

  void Rewind() {
    sub_beat = 0;
    byte_index = 0;
    bit_mask = 0x80;
  }
};

struct ResidentState {
  std::array<ChannelQueue<MidiNote>, kMidiChannels> midi_queues{};
  std::array<ChannelQueue<SoundNote>, kSoundChannels> sound_queues{};
  std::array<EnvelopeRecord, kEnvelopes> envelopes{};
  uint8_t tick_busy = 0;
  uint8_t midi_clock = 0;  // FFh = on
  uint8_t beat_wait = 0;
  PatternState pattern;
  uint8_t mixer_shadow = 0x3F;
  uint8_t tick_divider = 0;
};

}  // namespace midi
