#pragma once
// The Kelvo card's 6850-type serial interface, the MIDI output. A byte
// written to the transmit register keeps "transmit empty" (status bit 1)
// clear for one frame time: 320 us at divide-by-64 from the card's 2 MHz,
// 8 data bits and 1 stop bit, which is the MIDI rate.
#include <cstdint>
#include <functional>

namespace pc {

class KelvoSerialInterface {
 public:
  static constexpr uint32_t kClockHz = 2000000;
  static constexpr uint8_t kTransmitEmpty = 0x02;

  // Told of every byte sent, with the bus time it went out at.
  using ByteObserver = std::function<void(uint8_t byte, uint64_t time_ns)>;
  void SetByteObserver(ByteObserver o) { on_byte_ = std::move(o); }

  uint8_t ReadStatus(uint64_t now_ns) const;
  void WriteControl(uint8_t value);
  void WriteData(uint8_t value, uint64_t now_ns);

  uint64_t FrameTimeNs() const;
  uint64_t busy_until_ns() const { return busy_until_ns_; }

 private:
  uint8_t control_ = 0x16;
  uint64_t busy_until_ns_ = 0;
  ByteObserver on_byte_;
};

}  // namespace pc
