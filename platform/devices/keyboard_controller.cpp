#include "platform/devices/keyboard_controller.h"

namespace pc {

namespace {
// What port 60h shows for a key: its make code. The BIOS scan codes from 80h
// up belong to no key of their own but to a combination (F11 and F12 with
// or without Shift, Ctrl or Alt; Alt with a key of the top row); the port
// shows that key's code. A code from 80h up that names no combination (a
// piped 00h and any byte) shows 00h, which no handler takes for a key.
uint8_t MakeCode(uint8_t scan) {
  if (scan < 0x80) return scan;
  if (scan >= 0x85 && scan <= 0x8C) return (scan - 0x85) % 2 ? 0x58 : 0x57;  // F12 : F11
  if (scan >= 0x78 && scan <= 0x83) return uint8_t(scan - 0x76);           // Alt-1 .. Alt-=
  return 0x00;
}
}  // namespace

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
  urgent_pending_ += urgent;
  AskForDelivery();
}

void KeyboardController::PressCtrlBreak(bool urgent) {
  pending_.push_back({KeyEvent{0, kCtrlBreakScan}, true, urgent});
  urgent_pending_ += urgent;
  AskForDelivery();
}

// A key pressed inside a poll (host input is handed over first) is
// delivered by the same poll, or, when the consumer has no room, once it
// takes a key; asking for the next poll as well would make every poll a full
// one while piped input flows.
void KeyboardController::AskForDelivery() {
  if (!machine_.in_poll()) machine_.RequestAttention();
}

void KeyboardController::Deliver(const Pending& p) {
  current_ = p.key;
  current_ctrl_break_ = p.ctrl_break;
  const uint8_t make = MakeCode(p.key.scan);
  for (uint8_t code : {make, uint8_t(make | kBreakBit)}) {
    data_ = code;
    output_full_ = true;
    Registers r;
    machine_.Interrupt(0x09, r);
  }
}

bool KeyboardController::CanDeliver(const Pending& p) const {
  if (p.urgent) return true;
  const bool interrupts = p.ctrl_break || p.key.scan == kEscapeScan;
  // Emptiness is a stricter test than having room; without this callback the ordinary rule below
  // applies.
  if (interrupts && consumer_empty_) return consumer_empty_();
  return !accepts_ || accepts_();
}

std::vector<KeyboardController::Undelivered> KeyboardController::TakePending() {
  std::vector<Undelivered> taken;
  for (const Pending& p : pending_) taken.push_back({p.key, p.ctrl_break});
  pending_.clear();
  urgent_pending_ = 0;
  return taken;
}

void KeyboardController::DeliverPending() {
  while (!pending_.empty() && CanDeliver(pending_.front())) {
    const Pending p = pending_.front();
    pending_.pop_front();
    urgent_pending_ -= p.urgent;
    Deliver(p);
  }
  for (auto it = pending_.begin(); urgent_pending_ != 0 && it != pending_.end();) {
    if (it->urgent) {
      const Pending p = *it;
      it = pending_.erase(it);
      --urgent_pending_;
      Deliver(p);
    } else {
      ++it;
    }
  }
}

}  // namespace pc
