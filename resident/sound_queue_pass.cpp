/*
 * Switches the generator's voices on and off as queued notes come due. FillSoundNote prepares a
 * slot, which the service then commits, and RunSoundBeatPass visits the channels in ascending
 * order, acting on the head of each queue. A head with beats_left 0 has yet to start; any other
 * has a beat counted off, and when it ends the next note may start in the same pass.
 */
#include "resident/sound_queue_pass.h"

#include <array>

#include "resident/generator_bus.h"

namespace midi {

void FillSoundNote(SoundNote& note, const ResidentState& state, uint8_t ah, uint8_t bl, uint8_t cl,
                   uint8_t dl) {
  note.sync = ah & 0x0F;
  note.hold = ah >> 4;
  note.pitch = note.base_pitch = cl;
  note.duration = dl;
  note.beats_left = 0;
  if (bl >= 1 && bl <= kEnvelopes) {
    const EnvelopeRecord& envelope = state.envelopes[bl - 1];
    note.envelope = bl;
    note.amplitude = 0;
    note.level = 0;
    note.phase = kAttack;
    note.step_countdown = 1;
    note.pitch_step = envelope.pitch_step[0];
    note.section_steps_left = envelope.pitch_count[0];
    note.section = 0;
  } else {
    // BL here is a negated amplitude: F1h (-15) gives 15, FFh gives 1 and 0 gives 0.
    note.amplitude = uint8_t(-bl) & 0x0F;
    note.envelope = SoundNote::kFixedAmplitude;
  }
}

// Nothing is cleared until enough partners are found, so a failed attempt changes no sync. With
// sync 1 on channels 0 and 2, channel 0 clears both and starts; channel 2, visited later in that
// pass, sees 0 and starts too.
bool SyncGroupFormed(ResidentState& state, int channel, uint8_t sync) {
  std::array<int, kSoundChannels - 1> partners{};
  int found = 0;
  for (int i = 1; i < kSoundChannels && found < sync; ++i) {
    const int other = (channel + i) % kSoundChannels;
    auto& queue = state.sound_queues[other];
    if (queue.empty()) continue;
    const SoundNote& head = queue.head();
    if (head.beats_left == 0 && head.sync == sync) partners[found++] = other;
  }
  if (found < sync) return false;
  for (int i = 0; i < found; ++i) state.sound_queues[partners[i]].head().sync = 0;
  state.sound_queues[channel].head().sync = 0;
  return true;
}

namespace {

void StartNote(ResidentState& state, pc::PortBus& ports, int channel, SoundNote& note) {
  WriteToneAndAmplitude(ports, channel, note);
  EnableVoice(state, ports, channel);
  note.beats_left = note.duration;
}

// Counts one beat off the head note; true when its time is up and it ends.
// The last note of a queue with an envelope is released instead, one beat
// at a time, for as long as its level stays above zero.
bool CountDownEnds(ChannelQueue<SoundNote>& queue, SoundNote& note) {
  if (--note.beats_left > 0) return false;
  if (queue.count == 1 && note.has_envelope()) {
    note.phase = kRelease;
    if (note.level > 0) {
      // The next beat counts this back to 0 and tests the level again; a note queued meanwhile
      // raises count to 2 and ends the release then.
      note.beats_left = 1;
      return false;
    }
  }
  return true;
}

void RunChannel(ResidentState& state, pc::PortBus& ports, int channel) {
  auto& queue = state.sound_queues[channel];
  while (!queue.empty()) {
    SoundNote& note = queue.head();
    if (note.beats_left == 0) {
      if (note.sync != 0 && !SyncGroupFormed(state, channel, note.sync)) return;
      StartNote(state, ports, channel, note);
      return;
    }
    if (!CountDownEnds(queue, note)) return;
    DisableVoice(state, ports, channel);
    queue.PopHead();
  }
}

}  // namespace

void RunSoundBeatPass(ResidentState& state, pc::PortBus& ports) {
  for (int channel = 0; channel < kSoundChannels; ++channel) RunChannel(state, ports, channel);
}

}  // namespace midi
