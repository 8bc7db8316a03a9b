#pragma once
// The sound service behind INT 80h, chosen by AH: sound notes (AH below 20h
// as a signed byte), MIDI notes (20h), program change (30h), tick rate
// (40h), pattern and clock control (50h), envelope definition (60h).
//
// A call that must wait (a full queue, the beat wait) is split in two, so
// that a handler serving several callers can keep the others and the ticks
// going: Begin runs the call up to its wait, Resume tries to finish it.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/machine/port_bus.h"
#include "resident/resident_state.h"

namespace midi {

struct ServiceCall {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  // The caller's bytes at CX:BX: 256 for the pattern load (50h/0), 13 for an
  // envelope (60h, which may write the first back).
  std::span<uint8_t> caller_bytes;

  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t al() const { return uint8_t(ax); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t dl() const { return uint8_t(dx); }
};

enum class ServiceWait : uint8_t { kNone, kQueueSpace, kBeat };

class SoundService {
 public:
  static constexpr uint8_t kMidiNote = 0x20;
  static constexpr uint8_t kProgramChange = 0x30;
  static constexpr uint8_t kTickRate = 0x40;
  static constexpr uint8_t kPatternControl = 0x50;
  static constexpr uint8_t kDefineEnvelope = 0x60;
  static constexpr size_t kPatternBytes = 256;
  static constexpr size_t kEnvelopeBytes = 13;

  SoundService(ResidentState& state, pc::PortBus& ports) : state_(state), ports_(ports) {}

  ServiceWait Begin(const ServiceCall& call);
  // True when the wait is over and the call complete.
  bool Resume(const ServiceCall& call, ServiceWait wait);
  // The whole call, as a single caller sees it; `idle` lets ticks run while
  // it waits.
  void Call(const ServiceCall& call, const std::function<void()>& idle);

  void SetTickRate(uint8_t rate_index);
  void ClearQueues();

 private:
  ServiceWait QueueSoundNote(const ServiceCall& call);
  ServiceWait QueueMidiNote(const ServiceCall& call);
  ServiceWait PatternControl(const ServiceCall& call);
  void DefineEnvelope(const ServiceCall& call);
  bool AppendIfRoom(const ServiceCall& call);

  ResidentState& state_;
  pc::PortBus& ports_;
};

}  // namespace midi
