/*
 * Puts the sound handler on the machine by way of two interrupt vectors, one running the ticks and
 * one taking service calls, with both working on the same state_. Installation tests for the card
 * first; if that fails, no vector is changed. Otherwise the vectors are hooked, the queues cleared
 * and the tick rate set, in that order, so ticks at the new rate find their handler in place.
 */
#include "resident/resident_handler.h"

#include <vector>

#include "platform/host/resident_link_protocol.h"
#include "resident/timer_rate_table.h"

namespace midi {
namespace {

constexpr uint16_t kParallelControlPort = 0x287;
constexpr uint16_t kSerialControlPort = 0x288;
constexpr uint8_t kParallelModeAOutBInCOut = 0x82;
constexpr uint8_t kSerialMasterReset = 0x03;
constexpr uint8_t kSerialDivide64EightNOne = 0x16;
constexpr uint8_t kTransmitEmptyOnly = 0x02;

}  // namespace

ResidentHandler::ResidentHandler(pc::Machine& machine, TickHandler::WorkClock work_clock)
    : machine_(machine),
      service_(state_, machine.ports()),
      tick_handler_(state_, machine, std::move(work_clock)) {}

bool ResidentHandler::Install(const Print& print) {
  if (!InstallHandlers(print)) return false;
  print(kInstalled);
  return true;
}

bool ResidentHandler::InstallHandlers(const Print& print) {
  print(kBanner);
  if (!CardPresent()) {
    print(kCardNotFound);
    return false;
  }
  HookVectors();
  service_.ClearQueues();
  service_.SetTickRate(kInstallRateIndex);
  return true;
}

// Sets up the parallel and serial interfaces, then reads the status at the same address as the
// serial control. It must be exactly 02h; one further bit set counts as no card.
bool ResidentHandler::CardPresent() {
  pc::PortBus& ports = machine_.ports();
  ports.Out(kParallelControlPort, kParallelModeAOutBInCOut);
  ports.Out(kSerialControlPort, kSerialMasterReset);
  ports.Out(kSerialControlPort, kSerialDivide64EightNOne);
  return ports.In(kSerialControlPort) == kTransmitEmptyOnly;
}

void ResidentHandler::HookVectors() {
  machine_.SetVector(kTickVector, machine_.AddNativeEntry([this](pc::Registers&) {
    // CardOutputs puts an empty function here when it is destroyed, hence the test.
    if (before_tick_) before_tick_();
    tick_handler_.OnTick();
  }));
  machine_.SetVector(kServiceVector,
                     machine_.AddNativeEntry([this](pc::Registers& r) { ServiceInterrupt(r); }, "QK"));
}

// A caller on this same machine: its bytes at CX:BX are read in place, and
// the wait lets the machine's ticks run.
void ResidentHandler::ServiceInterrupt(pc::Registers& r) {
  // The registers are put back at the end, so a caller gets results only through its bytes.
  const pc::Registers saved = r;
  std::vector<uint8_t> bytes(pc::resident_link::CallerByteCount(r.ax()));
  pc::Memory& memory = machine_.memory();
  // The offset wraps within segment CX: with BX at FFFFh, the second byte comes from offset 0.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = memory.Read8(r.cx(), uint16_t(r.bx() + i));
  service_.Call(ServiceCall{r.ax(), r.bx(), r.cx(), r.dx(), bytes}, [this] { machine_.Idle(); });
  // For other calls the caller's memory is left untouched.
  if (pc::resident_link::WritesCallerBytes(r.ax()))
    for (size_t i = 0; i < bytes.size(); ++i) memory.Write8(r.cx(), uint16_t(r.bx() + i), bytes[i]);
  r = saved;
}

}  // namespace midi
