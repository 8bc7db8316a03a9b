#include "resident/resident_pc.h"

namespace midi {

namespace {
constexpr uint8_t kTimerVector = 0x08;
}  // namespace

ResidentPc::ResidentPc(std::unique_ptr<pc::Clock> clock, std::shared_ptr<pc::KelvoCardMemory> card_memory)
    : ResidentPc(std::make_unique<TickTimeClock>(std::move(clock)), std::move(card_memory)) {}

ResidentPc::ResidentPc(std::unique_ptr<TickTimeClock> clock, std::shared_ptr<pc::KelvoCardMemory> card_memory)
    : clock_(*clock),
      machine_(std::move(clock)),
      timer_(machine_),
      bios_tick_(machine_, 0),
      card_(pc::KelvoCard::InstallIfPresent(machine_, std::move(card_memory))),
      handler_(machine_, card_ ? TickHandler::WorkClock([this] { return card_->bus_time_ns(); })
                               : TickHandler::WorkClock()) {
  RunTicksAtTheirDueTime();
}

// Ahead of the BIOS on the timer interrupt: everything the tick does, down
// to the card's bus time and the busy test, reads the tick's own time.
void ResidentPc::RunTicksAtTheirDueTime() {
  const pc::FarPointer bios = machine_.Vector(kTimerVector);
  machine_.SetVector(kTimerVector, machine_.AddNativeEntry([this, bios](pc::Registers& r) {
    clock_.BeginTick(timer_.LastTickDue());
    machine_.CallFar(bios, r);
    clock_.EndTick();
  }));
}

}  // namespace midi
