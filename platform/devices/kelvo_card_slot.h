#pragma once
// The Kelvo card's slot on a bus where the card is fitted only when a
// program first reaches for one of its ports: a program that never does
// touches nothing outside its own process (the card's state may lie in a
// file shared with other programs). When the card's memory cannot be had,
// the slot stays empty and its ports read FFh, as an empty slot's do.
#include <functional>
#include <memory>

#include "platform/devices/kelvo_card.h"

namespace pc {

class KelvoCardSlot {
 public:
  using MemoryOpener = std::function<std::shared_ptr<KelvoCardMemory>()>;
  KelvoCardSlot(Machine& machine, MemoryOpener open_memory);
  KelvoCardSlot(const KelvoCardSlot&) = delete;
  KelvoCardSlot& operator=(const KelvoCardSlot&) = delete;

  // The card, once fitted.
  KelvoCard* card() { return card_.get(); }

 private:
  // True when the card is there to take the access over.
  bool Fit();

  Machine& machine_;
  MemoryOpener open_memory_;
  std::unique_ptr<KelvoCard> card_;
};

}  // namespace pc
