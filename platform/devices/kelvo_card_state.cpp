/*
 * Gives a card's state its power-on values and provides the memory that keeps it within one
 * process, under a mutex.
 */
#include "platform/devices/kelvo_card_state.h"

#include <cstring>
#include <mutex>

namespace pc {
namespace {

class PrivateCardMemory final : public KelvoCardMemory {
 public:
  PrivateCardMemory() : state_(std::make_unique<KelvoCardState>()) { state_->PowerOn(); }
  KelvoCardState& state() override { return *state_; }
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }

 private:
  std::unique_ptr<KelvoCardState> state_;
  std::mutex mutex_;
};

}  // namespace

void KelvoCardState::PowerOn() {
  // Clears the event ring and its count too, so it must come before the fields that are not zero.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  magic = kMagic;
  version = kVersion;
  parallel.control = 0x9B;  // mode 0, every port an input
  serial.control = 0x16;
}

std::shared_ptr<KelvoCardMemory> KelvoCardMemory::Private() { return std::make_shared<PrivateCardMemory>(); }

}  // namespace pc
