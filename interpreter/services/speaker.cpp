#include "interpreter/services/speaker.h"

#include "interpreter/core/console.h"
#include "interpreter/core/interrupt_vectors.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/statements.h"
#include "platform/machine/machine.h"
#include "platform/machine/port_bus.h"

namespace lum {
namespace {

constexpr uint8_t kTickVector = 0x1C;
constexpr uint16_t kTimerCommandPort = 0x43;
constexpr uint16_t kTimerChannel2Port = 0x42;
constexpr uint16_t kSpeakerGatePort = 0x61;
constexpr uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint8_t kGateAndSpeakerBits = 0x03;

pc::FarPointer Unpack(uint32_t v) { return {uint16_t(v), uint16_t(v >> 16)}; }
uint32_t Pack(pc::FarPointer p) { return p.offset | (uint32_t(p.segment) << 16); }

void SpeakerOn(pc::PortBus& ports) {
  ports.Out(kSpeakerGatePort, uint8_t(ports.In(kSpeakerGatePort) | kGateAndSpeakerBits));
}
void SpeakerOff(pc::PortBus& ports) {
  ports.Out(kSpeakerGatePort, uint8_t(ports.In(kSpeakerGatePort) & ~kGateAndSpeakerBits));
}

void OnTick(Interpreter& in, pc::Registers& r) {
  if (in.speaker_playing) {
    in.speaker_ticks_left = uint16_t(in.speaker_ticks_left - 1);
    if (in.speaker_ticks_left == 0) {
      in.speaker_playing = 0;
      SpeakerOff(in.machine.ports());
    }
  }
  in.machine.CallFar(Unpack(in.previous_tick_vector), r);
}

// The previous note runs out first. The DOS program spun here without
// looking at Escape, and while the note's ticks come neither does this wait
// (it only sleeps). But a note that no tick counts down any more (a program
// pointed INT 08h or 1Ch past the tick handler) would hold PLAY for ever:
// once none has for longer than two of the slowest ticks, Escape ends the
// wait.
void WaitForPreviousNote(Interpreter& in) {
  const pc::Clock& clock = in.machine.clock();
  constexpr uint64_t kNoCountFor = 2 * pc::Machine::kLongestTickNs;
  uint16_t ticks_left = in.speaker_ticks_left;
  uint64_t counted_at = clock.NowNs();
  while (in.speaker_playing) {
    in.machine.Idle(clock.NowNs() + pc::Machine::kLongestTickNs);
    if (in.speaker_ticks_left != ticks_left) {
      ticks_left = in.speaker_ticks_left;
      counted_at = clock.NowNs();
    } else if (clock.NowNs() - counted_at > kNoCountFor) {
      PollEscape(in);
    }
  }
}

}  // namespace

void HookSpeakerTick(Interpreter& in) {
  in.previous_tick_vector = Pack(DosGetVector(in, kTickVector));
  Interpreter* self = &in;
  const pc::FarPointer entry = in.machine.AddNativeEntry([self](pc::Registers& r) { OnTick(*self, r); });
  // Without a note to count down, a tick only passes on.
  in.machine.MarkQuiet(entry, [self] {
    return !self->speaker_playing && self->machine.IsQuiet(Unpack(self->previous_tick_vector));
  });
  DosSetVector(in, kTickVector, entry);
}

void UnhookSpeakerTick(Interpreter& in) {
  DosSetVector(in, kTickVector, Unpack(in.previous_tick_vector));
  in.speaker_playing = 0;
  SpeakerOff(in.machine.ports());
}

void StatementPlay(Interpreter& in) {
  const uint16_t f = uint16_t(EvaluateInteger(in));
  ExpectComma(in);
  const uint16_t d = uint16_t(EvaluateInteger(in));
  if (d == 0) return;
  WaitForPreviousNote(in);
  const int16_t pitch = int16_t(f);
  if (pitch < 21 || pitch == 32767) return;
  const uint16_t divisor = PlayDivisor(f);
  pc::PortBus& ports = in.machine.ports();
  ports.Out(kTimerCommandPort, kChannel2SquareWave);
  ports.Out(kTimerChannel2Port, uint8_t(divisor));
  ports.Out(kTimerChannel2Port, uint8_t(divisor >> 8));
  SpeakerOn(ports);
  in.speaker_ticks_left = d;
  in.speaker_playing = 0xFF;
}

}  // namespace lum
