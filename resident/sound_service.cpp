/*
 * Decodes a service call and either carries it out at once or reports what it must wait for. Begin
 * does the work that must happen once, such as a flush; Resume then repeats only the unfinished
 * part, so the caller must pass it the same call and the wait Begin returned. Queue space and the
 * end of a beat wait both come from the beat pass, which shares the state.
 */
#include "resident/sound_service.h"

#include <algorithm>
#include <cstring>

#include "resident/midi_output.h"
#include "resident/sound_queue_pass.h"
#include "resident/step_pattern.h"
#include "resident/timer_rate_table.h"

namespace midi {
namespace {

constexpr uint16_t kTimerChannel0 = 0x40;
constexpr uint16_t kTimerControl = 0x43;
constexpr uint8_t kChannel0SquareWave = 0x36;

// The signed comparison makes AH 80h-FFh negative, so F0h counts as a sound note just as 00h-1Fh
// do.
bool IsSoundNote(uint8_t ah) { return int8_t(ah) < int8_t(SoundService::kMidiNote); }

}  // namespace

ServiceWait SoundService::Begin(const ServiceCall& call) {
  const uint8_t ah = call.ah();
  if (IsSoundNote(ah)) return QueueSoundNote(call);
  switch (ah) {
    case kMidiNote: return QueueMidiNote(call);
    case kProgramChange: SendProgramChange(ports_, call.al() & 0x0F, call.bl()); break;
    case kTickRate: SetTickRate(call.bl()); break;
    case kPatternControl: return PatternControl(call);
    case kDefineEnvelope: DefineEnvelope(call); break;
    default: break;
  }
  return ServiceWait::kNone;
}

bool SoundService::Resume(const ServiceCall& call, ServiceWait wait) {
  switch (wait) {
    case ServiceWait::kNone: return true;
    case ServiceWait::kQueueSpace: return AppendIfRoom(call);
    case ServiceWait::kBeat: return state_.beat_wait == 0;
  }
  return true;
}

// With no wait, Resume succeeds at once and idle is not called; otherwise idle must let beats
// pass, or the loop cannot end.
void SoundService::Call(const ServiceCall& call, const std::function<void()>& idle) {
  const ServiceWait wait = Begin(call);
  while (!Resume(call, wait)) idle();
}

// Sound channels 4-15 have no queue: such a call is ignored.
ServiceWait SoundService::QueueSoundNote(const ServiceCall& call) {
  const uint8_t channel = call.al() & 0x0F;
  if (channel >= kSoundChannels) return ServiceWait::kNone;
  // AL 12h empties channel 2 before queueing, so that call finds room and does not wait.
  if ((call.al() >> 4) == 1) state_.sound_queues[channel].Flush();
  return AppendIfRoom(call) ? ServiceWait::kNone : ServiceWait::kQueueSpace;
}

ServiceWait SoundService::QueueMidiNote(const ServiceCall& call) {
  return AppendIfRoom(call) ? ServiceWait::kNone : ServiceWait::kQueueSpace;
}

// Tries once and leaves the queue untouched when it is full, which lets Resume repeat it. The slot
// is filled before CommitTail counts it, so the beat pass does not meet a half-written note.
bool SoundService::AppendIfRoom(const ServiceCall& call) {
  const uint8_t channel = call.al() & 0x0F;
  if (IsSoundNote(call.ah())) {
    auto& queue = state_.sound_queues[channel];
    if (queue.full()) return false;
    FillSoundNote(queue.tail_slot(), state_, call.ah(), call.bl(), call.cl(), call.dl());
    queue.CommitTail();
    return true;
  }
  auto& queue = state_.midi_queues[channel];
  if (queue.full()) return false;
  MidiNote& note = queue.tail_slot();
  note.note = call.cl();
  note.velocity = call.bl();
  note.duration = call.dl();
  note.beats_left = 0;
  queue.CommitTail();
  return true;
}

ServiceWait SoundService::PatternControl(const ServiceCall& call) {
  switch (call.al()) {
    case 0: {
      // A shorter span replaces only the start of the pattern; the play position is kept either
      // way.
      const size_t n = std::min(call.caller_bytes.size(), state_.pattern.steps.size());
      std::memcpy(state_.pattern.steps.data(), call.caller_bytes.data(), n);
      break;
    }
    case 1: StartPattern(state_.pattern); break;
    case 2: StopPattern(state_.pattern); break;
    case 3: state_.midi_clock = 0xFF; break;
    case 4: state_.midi_clock = 0; break;
    // One flag serves all waiters, and the next beat pass clears it for all of them.
    default: state_.beat_wait = 1; return ServiceWait::kBeat;
  }
  return ServiceWait::kNone;
}

// Envelope numbers outside 1-16 name no slot: such a call is ignored and
// leaves the caller's bytes alone.
void SoundService::DefineEnvelope(const ServiceCall& call) {
  const uint8_t number = call.al();
  if (number < 1 || number > kEnvelopes || call.caller_bytes.size() < kEnvelopeBytes) return;
  // A zero step time becomes 1 in the caller's own bytes as well as in the stored copy.
  if (call.caller_bytes[0] == 0) call.caller_bytes[0] = 1;
  std::memcpy(&state_.envelopes[number - 1], call.caller_bytes.data(), kEnvelopeBytes);
}

void SoundService::SetTickRate(uint8_t rate_index) {
  const uint16_t divisor = kTimerRateTable[rate_index];
  // The control byte announces a low byte, then a high byte, so the order matters: index 50 gives
  // 11900 (2E7Ch), sent as 7Ch, then 2Eh.
  ports_.Out(kTimerControl, kChannel0SquareWave);
  ports_.Out(kTimerChannel0, uint8_t(divisor));
  ports_.Out(kTimerChannel0, uint8_t(divisor >> 8));
}

void SoundService::ClearQueues() {
  for (auto& queue : state_.midi_queues) {
    queue.Flush();
    for (auto& note : queue.entries) note.note = note.velocity = note.duration = note.beats_left = 0;
  }
  for (auto& queue : state_.sound_queues) {
    queue.Flush();
    queue.entries.fill(SoundNote{});
  }
}

}  // namespace midi
