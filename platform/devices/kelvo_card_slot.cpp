#include "platform/devices/kelvo_card_slot.h"

namespace pc {

KelvoCardSlot::KelvoCardSlot(Machine& machine, MemoryOpener open_memory)
    : machine_(machine), open_memory_(std::move(open_memory)) {
  if (!open_memory_ || !KelvoCard::PresentByEnvironment()) return;
  machine_.ports().Map(
      KelvoCard::kFirstPort, KelvoCard::kPortCount,
      [this](uint16_t port) { return Fit() ? machine_.ports().In(port) : uint8_t(0xFF); },
      [this](uint16_t port, uint8_t value) {
        if (Fit()) machine_.ports().Out(port, value);
      });
}

// The card maps itself over the slot's ports, so the slot hears only the
// first access, or every access while the slot stays empty.
bool KelvoCardSlot::Fit() {
  if (!open_memory_) return false;
  MemoryOpener open = std::move(open_memory_);
  open_memory_ = nullptr;
  if (auto memory = open()) card_ = std::make_unique<KelvoCard>(machine_, std::move(memory));
  return card_ != nullptr;
}

}  // namespace pc
