#pragma once
// The one hand-over point between host threads and the virtual PC: the
// input reader (and the signal handlers, through it) push events here; the
// main thread takes them at poll points and sleeps on the queue while idle.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/devices/keyboard_controller.h"
#include "platform/machine/clock.h"

namespace pc {

// The mouse as a terminal or the window reports it: the cell (or pixel of
// the picture) under the pointer, counted from 0, and the PC buttons held
// down. The window also tells the picture's size; a terminal leaves it 0,
// and the terminal's renderer knows where its cells show the screen.
struct MouseReport {
  int column = 0;
  int row = 0;
  uint8_t buttons = 0;
  int columns = 0;
  int rows = 0;
  bool operator==(const MouseReport&) const = default;
};

struct HostEvent {
  // kRefusedKey: a key that types nothing the PC could hold (a character
  // outside its code page); it rings the bell.
  // kTerminalAnswer: the terminal told what it can do (sixel images: signal 1).
  // kClose: the window was closed.
  enum class Kind : uint8_t {
    kKey, kCtrlBreak, kEndOfInput, kSignal, kResize, kRefusedKey, kMouse, kTerminalAnswer, kClose
  };
  Kind kind = Kind::kKey;
  KeyEvent key;
  int signal = 0;
  // Taken ahead of the events queued before it: the Esc key and Ctrl-Break
  // typed on a terminal, signals, a resize. Piped input is never urgent.
  bool urgent = false;
  MouseReport mouse;

  static HostEvent Key(uint8_t ascii, uint8_t scan, bool urgent = false) {
    return HostEvent{Kind::kKey, KeyEvent{ascii, scan}, 0, urgent, MouseReport{}};
  }
  static HostEvent Of(Kind kind, int signal = 0, bool urgent = false) {
    return HostEvent{kind, KeyEvent{}, signal, urgent, MouseReport{}};
  }
  static HostEvent Mouse(MouseReport report) { return HostEvent{Kind::kMouse, KeyEvent{}, 0, false, report}; }
  bool operator==(const HostEvent&) const = default;
};

class HostEventQueue {
 public:
  // Called (on the pushing thread) after every push: asks for a poll.
  void SetNotify(std::function<void()> notify) { notify_ = std::move(notify); }
  // Called (on the popping thread) whenever a pop leaves `low_water` events
  // queued: a reader that stopped for a backlog may read on.
  void SetRoomNotify(size_t low_water, std::function<void()> notify) {
    low_water_ = low_water;
    room_notify_ = std::move(notify);
  }

  void Push(const HostEvent& e);
  bool TryPop(HostEvent& e);
  // Moves every urgent event, in order, to out.
  void TakeUrgent(std::vector<HostEvent>& out);
  size_t size();
  // Main thread, idle: returns once an event is queued or the clock reaches
  // deadline_ns (UINT64_MAX: never). A virtual clock jumps to the deadline
  // when nothing is queued.
  void WaitUntil(Clock& clock, uint64_t deadline_ns);

  // Reader thread: brackets taking bytes from the input and queuing what
  // they decode to, so that the main thread can tell bytes on their way from
  // bytes still to be read.
  void BeginDecoding();
  void EndDecoding();
  // Main thread, when a look at the keyboard found nothing: while the input
  // holds bytes (input_waiting, asked under the lock, must not block) or the
  // reader is decoding some, waits up to `limit` in real time for an event.
  // True when one is queued. Real time even on a virtual clock: what it waits
  // for is the reader thread, which runs on the host's time.
  bool AwaitArrival(const std::function<bool()>& input_waiting, std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<HostEvent> events_;
  // How many of events_ are urgent: with none, TakeUrgent need not walk a
  // long queue of piped keys at every poll.
  size_t urgent_ = 0;
  std::function<void()> notify_;
  size_t low_water_ = 0;
  std::function<void()> room_notify_;
  bool decoding_ = false;
};

}  // namespace pc
