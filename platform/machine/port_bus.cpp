/*
 * Each access finds its device through a per-port index table that Map fills.
 */
#include "platform/machine/port_bus.h"

namespace pc {

// Slot 0 is a device with no callbacks, so the zeroed table sends every port there at first.
PortBus::PortBus() : owner_(MakeZeroedArray<uint16_t>(0x10000)), devices_(1) {}

void PortBus::Map(uint16_t first, uint16_t count, Reader reader, Writer writer) {
  devices_.push_back(Device{std::move(reader), std::move(writer)});
  const auto index = uint16_t(devices_.size() - 1);
  // Ports FFF0h on, count 20h, stop at FFFFh; a 16-bit p would wrap and loop forever.
  for (uint32_t p = first; p < uint32_t(first) + count && p < 0x10000; ++p) owner_[p] = index;
}

uint8_t PortBus::In(uint16_t port) {
  const Device& d = devices_[owner_[port]];
  return d.reader ? d.reader(port) : 0xFF;
}

void PortBus::Out(uint16_t port, uint8_t value) {
  const Device& d = devices_[owner_[port]];
  if (d.writer) d.writer(port, value);
}

}  // namespace pc
