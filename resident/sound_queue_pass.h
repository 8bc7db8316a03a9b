#pragma once
// The sound channels' part of the beat pass: notes start, count down, are
// released when last in their queue, and end; notes with a sync count wait
// for partners on the other channels.
#include <cstdint>

#include "platform/machine/port_bus.h"
#include "resident/resident_state.h"

namespace midi {

// Builds a queued note from the sound-note call's AH, BL, CL and DL.
void FillSoundNote(SoundNote& note, const ResidentState& state, uint8_t ah, uint8_t bl, uint8_t cl,
                   uint8_t dl);

void RunSoundBeatPass(ResidentState& state, pc::PortBus& ports);

// True when `sync` other channels hold an unstarted head note with the same
// sync count; their sync and channel's own are then cleared.
bool SyncGroupFormed(ResidentState& state, int channel, uint8_t sync);

}  // namespace midi
