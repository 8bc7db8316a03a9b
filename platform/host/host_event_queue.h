#pragma once
// The one hand-over point between host threads and the virtual PC: the
// input reader (and the signal handlers, through it) push events here; the
// main thread takes them at poll points and sleeps on the queue while idle.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/devices/keyboard_controller.h"
#include "platform/machine/clock.h"

namespace pc {

struct HostEvent {
  enum class Kind : uint8_t { kKey, kCtrlBreak, kEndOfInput, kSignal, kResize };
  Kind kind = Kind::kKey;
  KeyEvent key;
  int signal = 0;
  // Taken ahead of the events queued before it: the Esc key and Ctrl-Break
  // typed on a terminal, signals, a resize. Piped input is never urgent.
  bool urgent = false;

  static HostEvent Key(uint8_t ascii, uint8_t scan, bool urgent = false) {
    return HostEvent{Kind::kKey, KeyEvent{ascii, scan}, 0, urgent};
  }
  static HostEvent Of(Kind kind, int signal = 0, bool urgent = false) {
    return HostEvent{kind, KeyEvent{}, signal, urgent};
  }
  bool operator==(const HostEvent&) const = default;
};

class HostEventQueue {
 public:
  // Called (on the pushing thread) after every push: asks for a poll.
  void SetNotify(std::function<void()> notify) { notify_ = std::move(notify); }

  void Push(const HostEvent& e);
  bool TryPop(HostEvent& e);
  // Moves every urgent event, in order, to out.
  void TakeUrgent(std::vector<HostEvent>& out);
  size_t size();
  // Main thread, idle: returns once an event is queued or the clock reaches
  // deadline_ns. A virtual clock jumps to the deadline when nothing is queued.
  void WaitUntil(Clock& clock, uint64_t deadline_ns);

 private:
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<HostEvent> events_;
  std::function<void()> notify_;
};

}  // namespace pc
