#pragma once
// The Kelvo card's 6850-type serial interface, the MIDI output. A byte
// written to the transmit register keeps "transmit empty" (status bit 1)
// clear for one frame time: 320 us at divide-by-64 from the card's 2 MHz,
// 8 data bits and 1 stop bit, which is the MIDI rate. A byte written while
// the register is still full overruns it and is lost, as on the chip: so
// a program that ignores the status cannot make a queue of the wire.
#include <cstdint>
#include <functional>

#include "platform/devices/kelvo_card_state.h"

namespace pc {

class KelvoSerialInterface {
 public:
  static constexpr uint32_t kClockHz = 2000000;
  static constexpr uint8_t kTransmitEmpty = 0x02;

  // The setting and the busy time live in the card's state.
  explicit KelvoSerialInterface(KelvoCardState::Serial& state) : s_(state) {}

  // Told of every byte sent, with the bus time it went out at.
  using ByteObserver = std::function<void(uint8_t byte, uint64_t time_ns)>;
  void SetByteObserver(ByteObserver o) { on_byte_ = std::move(o); }

  uint8_t ReadStatus(uint64_t now_ns) const;
  void WriteControl(uint8_t value);
  void WriteData(uint8_t value, uint64_t now_ns);

  uint64_t FrameTimeNs() const;
  uint64_t busy_until_ns() const { return s_.busy_until_ns; }

 private:
  bool Busy(uint64_t now_ns) const;

  KelvoCardState::Serial& s_;
  ByteObserver on_byte_;
};

}  // namespace pc
