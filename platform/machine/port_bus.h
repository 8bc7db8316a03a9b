#pragma once
// The processor's I/O port space. Devices claim port ranges; a port nobody
// claims reads FFh and ignores writes, as an open bus does.
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/machine/zeroed_array.h"

namespace pc {

class PortBus {
 public:
  using Reader = std::function<uint8_t(uint16_t port)>;
  using Writer = std::function<void(uint16_t port, uint8_t value)>;

  PortBus();

  // The last device mapped on a port wins. A device may map another from
  // within an access (a card fitted at its first use): the devices stay put.
  void Map(uint16_t first, uint16_t count, Reader reader, Writer writer);

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  uint16_t In16(uint16_t port) { return uint16_t(In(port) | (In(uint16_t(port + 1)) << 8)); }
  void Out16(uint16_t port, uint16_t value) {
    Out(port, uint8_t(value));
    Out(uint16_t(port + 1), uint8_t(value >> 8));
  }

 private:
  struct Device {
    Reader reader;
    Writer writer;
  };
  ZeroedArray<uint16_t> owner_;  // per port: index into devices_, 0 = none
  std::deque<Device> devices_;
};

}  // namespace pc
