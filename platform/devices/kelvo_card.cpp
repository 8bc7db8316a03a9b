/*
 * Joins the parallel interface, the sound generator and the serial interface into one card on the
 * machine's ports. A port access takes the memory's lock, moves the bus time on and goes to the
 * chip behind the port. What the chips put out comes back through the callbacks set in the
 * constructor, which log it in the ring before telling the observers. They run with the lock still
 * held, so an observer must not call a method that takes it again.
 */
#include "platform/devices/kelvo_card.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc {
namespace {

// Port C at C0h latches a register number, 80h writes, 40h reads and 00h leaves the bus inactive.
constexpr uint8_t kBdir = 0x80;
constexpr uint8_t kBc1 = 0x40;

}  // namespace

// The memory's lock for the length of one access.
class KelvoCard::Locked {
 public:
  explicit Locked(KelvoCardMemory& memory) : memory_(memory) { memory_.Lock(); }
  ~Locked() { memory_.Unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  KelvoCardMemory& memory_;
};

bool KelvoCard::PresentByEnvironment() {
  const char* kelvo = std::getenv("KELVO");
  return !(kelvo && std::strcmp(kelvo, "absent") == 0);
}

std::unique_ptr<KelvoCard> KelvoCard::InstallIfPresent(Machine& machine, std::shared_ptr<KelvoCardMemory> memory) {
  if (!PresentByEnvironment() || !memory) return nullptr;
  return std::make_unique<KelvoCard>(machine, std::move(memory));
}

KelvoCard::KelvoCard(Machine& machine, std::shared_ptr<KelvoCardMemory> memory)
    : clock_(machine.clock()),
      memory_(std::move(memory)),
      state_(memory_->state()),
      parallel_(state_.parallel),
      generator_(state_.generator),
      serial_(state_.serial) {
  // The generator sees port A as it stands when port C is written, so a program must put the data
  // in port A first.
  parallel_.SetPortCListener([this](uint8_t port_a, uint8_t port_c) {
    generator_.Bus(port_c & kBdir, port_c & kBc1, port_a);
  });
  parallel_.SetPortAInput([this] { return generator_.DataOut(); });
  generator_.SetWriteObserver([this](uint8_t reg, uint8_t value) {
    Record(KelvoCardEvent::kRegisterWrite, reg, value);
    if (on_register_) on_register_(reg, value);
  });
  serial_.SetByteObserver([this](uint8_t byte, uint64_t time_ns) {
    Record(KelvoCardEvent::kMidiByte, byte, 0);
    if (on_midi_) on_midi_(byte, time_ns);
  });
  machine.ports().Map(
      kFirstPort, kPortCount, [this](uint16_t port) { return Read(port); },
      [this](uint16_t port, uint8_t value) { Write(port, value); });
}

uint64_t KelvoCard::bus_time_ns() const { return std::max(clock_.NowNs(), bus_time_ns_); }

uint64_t KelvoCard::Access() {
  // Starts from the later of clock and last access: with the clock at 5000 and the last access at
  // 7000, this one is at 8000.
  bus_time_ns_ = bus_time_ns() + kPortAccessNs;
  access_ns_ = bus_time_ns_;
  return bus_time_ns_;
}

void KelvoCard::Record(uint8_t kind, uint8_t a, uint8_t b) {
  // The slot is filled before the count moves on; once the ring is full, the oldest event is
  // overwritten.
  KelvoCardEvent& e = state_.events[state_.events_written % KelvoCardState::kEventCapacity];
  e = KelvoCardEvent{access_ns_, kind, a, b, {}};
  ++state_.events_written;
}

uint8_t KelvoCard::Read(uint16_t port) {
  Locked locked(*memory_);
  const uint64_t now = Access();
  if (port == kSerialStatusPort) return serial_.ReadStatus(now);
  if (port == kSerialDataPort) return 0;  // nothing is ever received
  // Ports 284h-287h become 0-3, so 286h is port C.
  return parallel_.Read(KelvoParallelInterface::Port(port - kFirstPort));
}

void KelvoCard::Write(uint16_t port, uint8_t value) {
  Locked locked(*memory_);
  const uint64_t now = Access();
  if (port == kSerialStatusPort) return serial_.WriteControl(value);
  if (port == kSerialDataPort) return serial_.WriteData(value, now);
  parallel_.Write(KelvoParallelInterface::Port(port - kFirstPort), value);
}

// Takes no bus time, unlike a read through the ports.
uint8_t KelvoCard::GeneratorRegister(uint8_t reg) {
  Locked locked(*memory_);
  return generator_.ReadRegister(reg);
}

std::array<uint8_t, 16> KelvoCard::GeneratorRegisters() {
  Locked locked(*memory_);
  std::array<uint8_t, 16> registers;
  std::copy(std::begin(state_.generator.registers), std::end(state_.generator.registers), registers.begin());
  return registers;
}

uint64_t KelvoCard::SerialFrameTimeNs() {
  Locked locked(*memory_);
  return serial_.FrameTimeNs();
}

uint64_t KelvoCard::EventCursor() {
  Locked locked(*memory_);
  return state_.events_written;
}

bool KelvoCard::TakeEvents(uint64_t& cursor, std::vector<KelvoCardEvent>& out) {
  Locked locked(*memory_);
  const uint64_t written = state_.events_written;
  bool whole = true;
  // Otherwise the unsigned difference below would wrap round.
  if (cursor > written) cursor = written;  // a card powered on again under us
  // With 20000 written and the cursor at 1000, reading resumes at 3616, the oldest event still
  // held.
  if (written - cursor > KelvoCardState::kEventCapacity) {
    cursor = written - KelvoCardState::kEventCapacity;
    whole = false;
  }
  for (; cursor < written; ++cursor) out.push_back(state_.events[cursor % KelvoCardState::kEventCapacity]);
  return whole;
}

}  // namespace pc
