#include "platform/devices/kelvo_serial_interface.h"

#include <array>

namespace pc {
namespace {

constexpr uint8_t kMasterReset = 0x03;
constexpr std::array<uint32_t, 4> kClockDivide = {1, 16, 64, 64};  // 11 is reset, keeps 64
// Bits per frame by word select (control bits 2-4): start bit included.
constexpr std::array<uint32_t, 8> kFrameBits = {11, 11, 10, 10, 11, 10, 11, 11};

}  // namespace

// Each process on the bus counts the time by its own bus, which runs ahead
// of the host's clock while its accesses come faster than the card's bus
// would take them; a byte sent by one that ran ahead is stamped ahead of the
// others. However far ahead, it left no later than the moment anyone can
// see it, so it keeps the register full for one frame at most: a busy time
// further off than that is a byte already gone. (Taken at its word, one
// program's loop over the ports would hold the handler's MIDI output, and
// with it every tick, for as long as the loop had run ahead.)
bool KelvoSerialInterface::Busy(uint64_t now_ns) const {
  return now_ns < s_.busy_until_ns && s_.busy_until_ns - now_ns <= FrameTimeNs();
}

uint8_t KelvoSerialInterface::ReadStatus(uint64_t now_ns) const { return Busy(now_ns) ? 0 : kTransmitEmpty; }

void KelvoSerialInterface::WriteControl(uint8_t value) {
  if ((value & kMasterReset) == kMasterReset) {
    s_.busy_until_ns = 0;
    return;
  }
  s_.control = value;
}

uint64_t KelvoSerialInterface::FrameTimeNs() const {
  const uint64_t bits = kFrameBits[(s_.control >> 2) & 7];
  return bits * kClockDivide[s_.control & 3] * 1000000000ull / kClockHz;
}

void KelvoSerialInterface::WriteData(uint8_t value, uint64_t now_ns) {
  if (Busy(now_ns)) return;  // overrun: the byte is lost
  s_.busy_until_ns = now_ns + FrameTimeNs();
  if (on_byte_) on_byte_(value, now_ns);
}

}  // namespace pc
