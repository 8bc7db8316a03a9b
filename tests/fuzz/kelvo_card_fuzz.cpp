// The card's shared state as another process may leave it (a program of
// any build, or a file scribbled over): the state is filled from the input,
// then a program's bus and the resident handler work on the one card, with
// the handler making it heard into a recording. Nothing faults, nothing
// hangs, and the recording never runs ahead of the clock.
//
// The input is a list of steps, each chosen by one byte:
//   0: the program writes a port: the port (284h + byte % 6), the value;
//   1: the program reads a port: the port (284h + byte % 6);
//   2: a sound note or MIDI call on the handler: AX BX CX DX (low byte first);
//   3: an event as it lies lands in the ring: 16 bytes;
//   4: time passes: the next byte in ticks, the handler runs them;
//   5: another process scribbles over the state: its bytes up to the ring's
//      events, as they lie.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_input.h"
#include "platform/host/audio_output.h"
#include "resident/card_outputs.h"
#include "resident/resident_pc.h"

namespace {

// A recording that counts what it is given.
class CountedAudio final : public pc::AudioOutput {
 public:
  explicit CountedAudio(uint64_t& samples) : samples_(samples) {}
  void Write(std::span<const int16_t> s) override { samples_ += s.size(); }
  void Silence(uint64_t count) override { samples_ += count; }

 private:
  uint64_t& samples_;
};

constexpr uint64_t kStart = 1'000'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  auto memory = pc::KelvoCardMemory::Private();
  pc::KelvoCardState& state = memory->state();
  auto clock = std::make_unique<pc::VirtualClock>(kStart);
  pc::VirtualClock& time = *clock;
  midi::ResidentPc resident(std::move(clock), memory);
  if (!resident.card() || !resident.handler().Install([](std::string_view) {})) return 0;
  uint64_t samples = 0;
  midi::CardOutputs outputs(resident,
                            midi::CardOutputs::Sinks{nullptr, nullptr, std::make_unique<CountedAudio>(samples)});
  pc::Machine program(std::make_unique<pc::VirtualClock>(kStart));
  pc::KelvoCard program_card(program, memory);
  while (!input.empty()) {
    switch (input.Byte() % 6) {
      case 0: {
        const uint16_t port = uint16_t(pc::KelvoCard::kFirstPort + input.Byte() % pc::KelvoCard::kPortCount);
        program.ports().Out(port, input.Byte());
        break;
      }
      case 1:
        program.ports().In(uint16_t(pc::KelvoCard::kFirstPort + input.Byte() % pc::KelvoCard::kPortCount));
        break;
      case 2: {
        pc::Registers r;
        r.ax() = input.Word(), r.bx() = input.Word(), r.cx() = input.Word(), r.dx() = input.Word();
        const uint8_t function = uint8_t(r.ax() >> 8);
        // Only the calls that never wait: a full queue or the beat wait
        // would wait here for ticks that nobody runs.
        if (function == 0x30 || function == 0x40 || (function == 0x50 && (r.ax() & 0xFF) >= 1 && (r.ax() & 0xFF) <= 4))
          resident.machine().Interrupt(0x80, r);
        break;
      }
      case 3: {
        pc::KelvoCardEvent event;
        input.Fill(&event, sizeof event);
        memory->Lock();
        state.events[state.events_written++ % pc::KelvoCardState::kEventCapacity] = event;
        memory->Unlock();
        break;
      }
      case 4:
        for (int ticks = input.Byte(); ticks > 0; --ticks) {
          time.SleepUntil(resident.timer().NextTickDue());
          resident.machine().PollNow();
        }
        break;
      case 5:
        memory->Lock();
        input.Fill(&state, offsetof(pc::KelvoCardState, events));
        memory->Unlock();
        break;
    }
  }
  outputs.Pump();
  // The recording holds no more than the time that has passed.
  const uint64_t due = (time.NowNs() - kStart) * pc::AudioOutput::kSampleRate / 1'000'000'000 + 1;
  if (samples > due) abort();
  return 0;
}
