/*
 * Advances the note at the head of each sound queue by one tick. A countdown in the note spaces
 * its envelope steps; when it runs out, pitch and level move, the result goes to the generator,
 * and the pitch section is prepared for the following step.
 */
#include "resident/envelope_pass.h"

#include "resident/generator_bus.h"

namespace midi {
namespace {

// The sum is cut to eight bits and read as signed: 120 + 10 gives 130, which comes back as -126.
int8_t AddWrapping(int8_t level, int8_t rate) { return int8_t(uint8_t(level + rate)); }

void StepAmplitudePhase(SoundNote& note, const EnvelopeRecord& envelope) {
  switch (note.phase) {
    case kAttack:
      note.level = AddWrapping(note.level, envelope.attack_rate);
      // Compared as an unsigned byte, so a sum that wrapped to -126 counts as 130 and still
      // reaches an attack level of 100, which then replaces it.
      if (uint8_t(note.level) >= envelope.attack_level) {
        note.level = int8_t(envelope.attack_level);
        note.phase = kDecay;
      }
      break;
    case kDecay:
      note.level = AddWrapping(note.level, envelope.decay_rate);
      if (note.level <= envelope.decay_level) {
        note.level = envelope.decay_level;
        note.phase = kSustain;
      }
      break;
    case kSustain:
      note.level = AddWrapping(note.level, envelope.sustain_rate);
      break;
    default:
      if (note.level != 0) note.level = AddWrapping(note.level, envelope.release_rate);
      break;
  }
  // Levels 0 to 127 become amplitudes 0 to 15, so 100 gives 12; a negative level is silent.
  note.amplitude = note.level < 0 ? 0 : uint8_t(note.level >> 3);
}

// A section lasts its pitch count plus one steps; after the third the pitch
// goes back to where the note began unless the envelope says to keep it.
void AdvancePitchSection(SoundNote& note, const EnvelopeRecord& envelope) {
  if (note.section_steps_left != 0) {
    --note.section_steps_left;
    return;
  }
  note.section = uint8_t((note.section + 1) % 3);
  if (note.section == 0 && !(envelope.step_time & EnvelopeRecord::kKeepPitch)) note.pitch = note.base_pitch;
  note.pitch_step = envelope.pitch_step[note.section];
  note.section_steps_left = envelope.pitch_count[note.section];
}

void StepEnvelope(SoundNote& note, const EnvelopeRecord& envelope) {
  note.pitch = uint8_t(note.pitch + note.pitch_step);
  StepAmplitudePhase(note, envelope);
}

}  // namespace

void RunEnvelopeTickPass(ResidentState& state, pc::PortBus& ports) {
  for (int channel = 0; channel < kSoundChannels; ++channel) {
    auto& queue = state.sound_queues[channel];
    if (queue.empty()) continue;
    SoundNote& note = queue.head();
    if (note.beats_left == 0 || !note.has_envelope()) continue;
    const EnvelopeRecord& envelope = state.envelopes[note.envelope - 1];
    // A reload of 3 makes every third tick a step. The reload is masked because step_time also
    // carries the kKeepPitch flag.
    if (--note.step_countdown != 0) continue;
    note.step_countdown = envelope.step_time & EnvelopeRecord::kStepTicks;
    StepEnvelope(note, envelope);
    WriteToneAndAmplitude(ports, channel, note);
    // Comes after the write, so a new section's pitch step is first heard at the next envelope
    // step.
    AdvancePitchSection(note, envelope);
  }
}

}  // namespace midi
