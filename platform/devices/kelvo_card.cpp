/*
 * Connects the card's six ports to its parallel and serial interfaces, and wires the sound
 * generator to the parallel one. Each port access first moves the card's bus time on, and the
 * serial interface measures its frames against that time.
 */
#include "platform/devices/kelvo_card.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc {
namespace {

constexpr uint8_t kBdir = 0x80;
constexpr uint8_t kBc1 = 0x40;

}  // namespace

bool KelvoCard::PresentByEnvironment() {
  const char* kelvo = std::getenv("KELVO");
  return !(kelvo && std::strcmp(kelvo, "absent") == 0);
}

std::unique_ptr<KelvoCard> KelvoCard::InstallIfPresent(Machine& machine) {
  if (!PresentByEnvironment()) return nullptr;
  return std::make_unique<KelvoCard>(machine);
}

KelvoCard::KelvoCard(Machine& machine) : clock_(machine.clock()) {
  // The generator sees port A's latch only when port C changes, so a program writes its data to
  // port A before raising the control lines.
  parallel_.SetPortCListener([this](uint8_t port_a, uint8_t port_c) {
    generator_.Bus(port_c & kBdir, port_c & kBc1, port_a);
  });
  parallel_.SetPortAInput([this] { return generator_.DataOut(); });
  machine.ports().Map(
      kFirstPort, kPortCount, [this](uint16_t port) { return Read(port); },
      [this](uint16_t port, uint8_t value) { Write(port, value); });
}

// Takes the later of the two times: with the clock held at 5000 ns, three accesses end at 6000,
// 7000 and 8000 ns, and a clock that moves past that takes over again.
uint64_t KelvoCard::bus_time_ns() const { return std::max(clock_.NowNs(), bus_time_ns_); }

uint64_t KelvoCard::Access() {
  bus_time_ns_ = bus_time_ns() + kPortAccessNs;
  return bus_time_ns_;
}

uint8_t KelvoCard::Read(uint16_t port) {
  const uint64_t now = Access();
  if (port == kSerialStatusPort) return serial_.ReadStatus(now);
  if (port == kSerialDataPort) return 0;  // nothing is ever received
  return parallel_.Read(KelvoParallelInterface::Port(port - kFirstPort));
}

void KelvoCard::Write(uint16_t port, uint8_t value) {
  const uint64_t now = Access();
  if (port == kSerialStatusPort) return serial_.WriteControl(value);
  if (port == kSerialDataPort) return serial_.WriteData(value, now);
  parallel_.Write(KelvoParallelInterface::Port(port - kFirstPort), value);
}

}  // namespace pc
