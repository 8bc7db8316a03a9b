#pragma once
// The keyboard controller: port 60h holds the scan code of the key event
// being delivered, port 64h its status. Key events queued here are delivered
// at poll points, each as a make code and a break code through INT 09h, as
// the keyboard interrupt delivers them on a PC.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/machine/machine.h"

namespace pc {

// A decoded key: what the BIOS would store (character code and scan code).
// Extended keys (arrows, function keys) have character code 0.
struct KeyEvent {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  bool operator==(const KeyEvent&) const = default;
};

class KeyboardController {
 public:
  static constexpr uint16_t kDataPort = 0x60;
  static constexpr uint16_t kStatusPort = 0x64;
  static constexpr uint8_t kBreakBit = 0x80;
  // Ctrl-Break comes as the Pause/Break scan code with this flag.
  static constexpr uint8_t kCtrlBreakScan = 0x46;
  static constexpr uint8_t kEscapeScan = 0x01;

  explicit KeyboardController(Machine& machine);

  // An urgent key (Esc or Ctrl-Break typed on a terminal) is delivered at
  // once, ahead of keys still waiting; piped keys keep their order.
  void Press(KeyEvent key, bool urgent = false);
  void PressCtrlBreak(bool urgent = false);
  size_t pending() const { return pending_.size(); }
  // No more key events will ever come (the end of piped input).
  void SetEndOfInput() { input_ended_ = true; }
  bool input_ended() const { return input_ended_; }
  bool idle() const { return pending_.empty(); }

  // What the BIOS keyboard interrupt reads beside port 60h: the character and
  // scan code the host decoded for the key being delivered (the port shows
  // only the key's make code), and whether it is Ctrl-Break.
  uint8_t data() const { return data_; }
  KeyEvent current() const { return current_; }
  bool current_is_ctrl_break() const { return current_ctrl_break_; }

  // Key events wait here until the consumer (the BIOS key buffer) has room,
  // so that typed-ahead or pasted text, and piped input, is never lost.
  // Urgent keys do not wait: they must act while a program reads no keys.
  void SetAcceptsKeys(std::function<bool()> accepts) { accepts_ = std::move(accepts); }
  // A piped Esc or Ctrl-Break waits until the consumer has taken every key
  // before it: it sets the Escape state the moment it arrives, so coming early
  // it would act on keys typed before it (and the key poll would eat one).
  void SetConsumerEmpty(std::function<bool()> empty) { consumer_empty_ = std::move(empty); }
  void DeliverPending();
  static constexpr size_t kMaxPending = 4096;
  // The key events not delivered yet, taken away (SHELL lends them to its
  // child): Ctrl-Break as the flag beside its scan code.
  struct Undelivered {
    KeyEvent key;
    bool ctrl_break;
  };
  std::vector<Undelivered> TakePending();

 private:
  struct Pending {
    KeyEvent key;
    bool ctrl_break;
    bool urgent;
  };

  void AskForDelivery();
  void Deliver(const Pending& p);
  bool CanDeliver(const Pending& p) const;

  Machine& machine_;
  std::function<bool()> accepts_;
  std::function<bool()> consumer_empty_;
  std::deque<Pending> pending_;
  size_t urgent_pending_ = 0;  // how many of them are urgent: most polls need not look
  uint8_t data_ = 0;
  KeyEvent current_;
  bool current_ctrl_break_ = false;
  bool output_full_ = false;
  bool input_ended_ = false;
};

}  // namespace pc
