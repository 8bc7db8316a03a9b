/*
 * Plays a looping bitmap of notes, driven by one RunPatternBeat call per beat. Each row is eight
 * bytes, read from the top bit down, and byte_index with bit_mask marks the current step for all
 * rows. Starting and stopping both rewind, so play begins at the first step.
 */
#include "resident/step_pattern.h"

#include "resident/midi_output.h"

namespace midi {
namespace {

constexpr uint8_t kPatternStatus = 0x9F;  // note on, MIDI channel 16
constexpr uint8_t kPatternVelocity = 0x7F;
constexpr uint8_t kBeatsPerStep = 3;

void PlayStep(const PatternState& pattern, pc::PortBus& ports) {
  for (int row = 0; row < kPatternRows; ++row) {
    // At step 10, byte_index is 1 and bit_mask 20h, so row 2 tests that bit of steps[17].
    if (pattern.steps[row * kPatternBytesPerRow + pattern.byte_index] & pattern.bit_mask)
      SendNoteOn(ports, kPatternStatus & 0x0F, kPatternNotes[row], kPatternVelocity);
  }
}

void NextStep(PatternState& pattern) {
  pattern.bit_mask >>= 1;
  if (pattern.bit_mask == 0) {
    pattern.bit_mask = 0x80;
    pattern.byte_index = uint8_t((pattern.byte_index + 1) % kPatternBytesPerRow);
  }
}

}  // namespace

const std::array<uint8_t, kPatternRows> kPatternNotes = {46, 52, 48, 50, 53, 79, 58, 63, 45, 49, 41,
                                                          42, 43, 57, 59, 60, 67, 68, 74, 75, 76, 77,
                                                          71, 61, 64, 65, 69, 70, 73, 56, 54, 78};

void StartPattern(PatternState& pattern) {
  pattern.running = 0xFF;
  pattern.Rewind();
}

void StopPattern(PatternState& pattern) {
  pattern.running = 0;
  pattern.Rewind();
}

void RunPatternBeat(PatternState& pattern, pc::PortBus& ports) {
  if (!pattern.running) return;
  // Sub-beat 0 plays and advances; 1 and 2 only count.
  if (pattern.sub_beat == 0) {
    PlayStep(pattern, ports);
    NextStep(pattern);
  }
  pattern.sub_beat = uint8_t((pattern.sub_beat + 1) % kBeatsPerStep);
}

}  // namespace midi
