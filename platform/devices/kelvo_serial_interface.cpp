/*
 * Models the transmitter as a single time until which it is busy. Writing a byte extends that time
 * by one frame, and the status is worked out by comparing it with the caller's time.
 */
#include "platform/devices/kelvo_serial_interface.h"

#include <algorithm>
#include <array>

namespace pc {
namespace {

constexpr uint8_t kMasterReset = 0x03;
constexpr std::array<uint32_t, 4> kClockDivide = {1, 16, 64, 64};  // 11 is reset, keeps 64
// Bits per frame by word select (control bits 2-4): start bit included.
constexpr std::array<uint32_t, 8> kFrameBits = {11, 11, 10, 10, 11, 10, 11, 11};

}  // namespace

uint8_t KelvoSerialInterface::ReadStatus(uint64_t now_ns) const {
  return now_ns >= busy_until_ns_ ? kTransmitEmpty : 0;
}

void KelvoSerialInterface::WriteControl(uint8_t value) {
  // A reset ends any frame in progress but keeps the earlier divider and word format.
  if ((value & kMasterReset) == kMasterReset) {
    busy_until_ns_ = 0;
    return;
  }
  control_ = value;
}

uint64_t KelvoSerialInterface::FrameTimeNs() const {
  const uint64_t bits = kFrameBits[(control_ >> 2) & 7];
  // Control 15h selects divide-by-16 and 10 bits: 10 * 16 / 2 MHz = 80000 ns. Multiplying first
  // avoids losing fractions.
  return bits * kClockDivide[control_ & 3] * 1000000000ull / kClockHz;
}

void KelvoSerialInterface::WriteData(uint8_t value, uint64_t now_ns) {
  busy_until_ns_ = std::max(now_ns, busy_until_ns_) + FrameTimeNs();
  if (on_byte_) on_byte_(value, now_ns);
}

}  // namespace pc
