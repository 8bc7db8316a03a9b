/*
 * Plays one beat on each MIDI channel, where zero beats_left marks a head note that has not
 * started.
 */
#include "resident/midi_queue_pass.h"

#include "resident/midi_output.h"

namespace midi {
namespace {

void RunChannel(ChannelQueue<MidiNote>& queue, pc::PortBus& ports, uint8_t channel) {
  while (!queue.empty()) {
    MidiNote& note = queue.head();
    if (note.beats_left == 0) {
      if (note.note != 0) SendNoteOn(ports, channel, note.note, note.velocity);
      note.beats_left = note.duration;
      return;
    }
    // A note of duration 2 is started in one pass, drops to 1 in the next and ends in the third,
    // where the loop goes on to start its successor.
    if (--note.beats_left > 0) return;
    if (note.note != 0) SendNoteOff(ports, channel, note.note);
    queue.PopHead();
  }
}

}  // namespace

void RunMidiBeatPass(ResidentState& state, pc::PortBus& ports) {
  for (int channel = 0; channel < kMidiChannels; ++channel)
    RunChannel(state.midi_queues[channel], ports, uint8_t(channel));
}

}  // namespace midi
