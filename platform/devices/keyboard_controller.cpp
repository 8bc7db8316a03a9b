#include "platform/devices/keyboard_controller.h"

namespace pc {

KeyboardController::KeyboardController(Machine& machine) : machine_(machine) {
  machine_.ports().Map(
      kDataPort, 1,
      [this](uint16_t) {
        output_full_ = false;
        return data_;
      },
      nullptr);
  machine_.ports().Map(
      kStatusPort, 1, [this](uint16_t) { return uint8_t(0x14 | (output_full_ ? 1 : 0)); }, nullptr);
  machine_.AddPollHook([this] { DeliverPending(); });
}

void KeyboardController::Press(KeyEvent key, bool urgent) {
  if (pending_.size() >= kMaxPending) return;  // a PC would beep
  pending_.push_back({key, false, urgent});
  machine_.RequestAttention();
}

void KeyboardController::PressCtrlBreak(bool urgent) {
  pending_.push_back({KeyEvent{0, kCtrlBreakScan}, true, urgent});
  machine_.RequestAttention();
}

void KeyboardController::Deliver(const Pending& p) {
  current_ = p.key;
  current_ctrl_break_ = p.ctrl_break;
  for (uint8_t code : {p.key.scan, uint8_t(p.key.scan | kBreakBit)}) {
    data_ = code;
    output_full_ = true;
    Registers r;
    machine_.Interrupt(0x09, r);
  }
}

bool KeyboardController::CanDeliver(const Pending& p) const {
  if (p.urgent) return true;
  const bool interrupts = p.ctrl_break || p.key.scan == kEscapeScan;
  if (interrupts && consumer_empty_) return consumer_empty_();
  return !accepts_ || accepts_();
}

std::vector<KeyboardController::Undelivered> KeyboardController::TakePending() {
  std::vector<Undelivered> taken;
  for (const Pending& p : pending_) taken.push_back({p.key, p.ctrl_break});
  pending_.clear();
  return taken;
}

void KeyboardController::DeliverPending() {
  while (!pending_.empty() && CanDeliver(pending_.front())) {
    const Pending p = pending_.front();
    pending_.pop_front();
    Deliver(p);
  }
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->urgent) {
      const Pending p = *it;
      it = pending_.erase(it);
      Deliver(p);
    } else {
      ++it;
    }
  }
}

}  // namespace pc
