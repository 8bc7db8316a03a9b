#pragma once
// Groups a MIDI byte stream into whole messages: channel messages with
// running status, system common messages, SysEx, and real-time bytes, which
// may come between the bytes of another message.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pc {

// When a byte went out: the clock time and the sender's tick.
struct MidiStamp {
  uint64_t time_ns = 0;
  uint64_t tick = 0;
};

struct MidiMessage {
  std::span<const uint8_t> bytes;  // status first, always
  bool status_implied;             // sent under running status: bytes[0] was not on the wire
  MidiStamp began;                 // the stamp of its first byte on the wire
  std::span<const uint8_t> sent() const { return status_implied ? bytes.subspan(1) : bytes; }
};

class MidiMessageAssembler {
 public:
  using Emit = std::function<void(const MidiMessage&)>;
  explicit MidiMessageAssembler(Emit emit) : emit_(std::move(emit)) {}

  void Byte(uint8_t byte, MidiStamp at = {});

 private:
  void Status(uint8_t status, MidiStamp at);
  void Complete();

  Emit emit_;
  std::vector<uint8_t> message_;
  uint8_t running_status_ = 0;
  size_t expected_ = 0;  // bytes in the whole message; 0 = open-ended (SysEx)
  bool implied_ = false;
  MidiStamp began_;
  bool in_sysex_ = false;
};

}  // namespace pc
