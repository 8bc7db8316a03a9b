#include "resident/resident_pc.h"

namespace midi {

ResidentPc::ResidentPc(std::unique_ptr<pc::Clock> clock)
    : machine_(std::move(clock)),
      timer_(machine_),
      bios_tick_(machine_, 0),
      card_(pc::KelvoCard::InstallIfPresent(machine_)),
      handler_(machine_, card_ ? TickHandler::WorkClock([this] { return card_->bus_time_ns(); })
                               : TickHandler::WorkClock()) {}

}  // namespace midi
