#include "platform/devices/kelvo_parallel_interface.h"

namespace pc {
namespace {

constexpr uint8_t kModeSet = 0x80;
constexpr uint8_t kPortAIn = 0x10;
constexpr uint8_t kPortBIn = 0x02;
constexpr uint8_t kPortCUpperIn = 0x08;
constexpr uint8_t kPortCLowerIn = 0x01;

}  // namespace

bool KelvoParallelInterface::IsInput(Port port) const {
  switch (port) {
    case kPortA: return s_.control & kPortAIn;
    case kPortB: return s_.control & kPortBIn;
    case kPortC: return (s_.control & kPortCUpperIn) && (s_.control & kPortCLowerIn);
    case kControl: return false;
  }
  return false;
}

uint8_t KelvoParallelInterface::Read(Port port) const {
  if (port == kControl) return 0xFF;  // the control register cannot be read back
  if (port == kPortA && IsInput(kPortA) && port_a_input_) return port_a_input_();
  if (IsInput(port)) return 0xFF;  // nothing drives the other inputs
  return s_.latch[port];
}

void KelvoParallelInterface::Write(Port port, uint8_t value) {
  switch (port) {
    case kControl: ControlWord(value); return;
    case kPortC: SetPortC(value); return;
    default: s_.latch[port] = value; return;
  }
}

void KelvoParallelInterface::ControlWord(uint8_t value) {
  if (value & kModeSet) {
    // A mode set clears every output latch, as the chip does.
    s_.control = value;
    s_.latch[kPortA] = s_.latch[kPortB] = 0;
    SetPortC(0);
    return;
  }
  // Bit set/reset of port C: bits 1-3 pick the bit, bit 0 is its value.
  const uint8_t bit = uint8_t(1u << ((value >> 1) & 7));
  SetPortC(value & 1 ? uint8_t(s_.latch[kPortC] | bit) : uint8_t(s_.latch[kPortC] & ~bit));
}

void KelvoParallelInterface::SetPortC(uint8_t value) {
  s_.latch[kPortC] = value;
  if (on_port_c_) on_port_c_(s_.latch[kPortA], value);
}

}  // namespace pc
