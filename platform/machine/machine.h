#pragma once
// The virtual PC's processor-side view: memory, the interrupt vector table
// with native entries, the port bus, the clock, and the poll point where
// hardware events (timer ticks, key events) are delivered on the main thread.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/machine/far_pointer.h"
#include "platform/machine/memory.h"
#include "platform/machine/port_bus.h"
#include "platform/machine/processor.h"
#include "platform/machine/registers.h"

namespace pc {

class Machine {
 public:
  using NativeHandler = std::function<void(Registers&)>;
  using PollHook = std::function<void()>;
  // Answers when the device next needs a poll (clock nanoseconds), or
  // kNever when it waits for nothing.
  using DeadlineSource = std::function<uint64_t()>;
  // Sleeps until an outside event arrives or the deadline passes.
  using IdleWaiter = std::function<void(uint64_t deadline_ns)>;
  // Waits a moment for host input that is already on its way in (typed or
  // piped, not yet queued); true when it may have come.
  using ArrivalWaiter = std::function<bool()>;

  static constexpr uint64_t kNever = UINT64_MAX;
  // The slowest the system tick runs (divisor 65536 of the timer's 1 193 182 Hz).
  static constexpr uint64_t kLongestTickNs = 54'925'494;

  // Segment of the "ROM" that holds the native entries. Each entry is a few
  // bytes of real memory (so a vector can point at it and programs can read
  // the bytes before it, as the "QK" signature test does).
  static constexpr uint16_t kRomSegment = 0xF000;
  // The bytes of one entry: F1 (a trap opcode no program uses), the entry's
  // index, IRET.
  static constexpr uint8_t kNativeEntryOpcode = 0xF1;
  static constexpr uint16_t kNativeEntrySize = 4;

  // A machine on the host's monotonic clock, or on the given one.
  Machine();
  explicit Machine(std::unique_ptr<Clock> clock);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Memory& memory() { return memory_; }
  PortBus& ports() { return ports_; }
  Clock& clock() { return *clock_; }
  Processor& processor() { return *processor_; }

  // Adds a C++ service at a fresh ROM address. `prefix` bytes are placed
  // directly before the entry (for instance "QK").
  FarPointer AddNativeEntry(NativeHandler handler, const std::string& prefix = "");
  bool IsNativeEntry(FarPointer p) const;
  // Runs the service of the native entry at p; false when p is none. A
  // service may call interrupts, and a program may point one at a service
  // that calls it again: past kMaxServiceDepth services inside each other
  // that is a fault, not an endless descent of the host's stack.
  bool RunNativeAt(FarPointer p, Registers& r);
  static constexpr unsigned kMaxServiceDepth = 64;
  // Marks a native interrupt handler as quiet while `quiet` says so: called
  // then, it would change nothing a program or the user could see but what
  // its own callers count (the timer tick's handlers, say, when no note is
  // playing). Lets a chain of such handlers be run less often while idle.
  void MarkQuiet(FarPointer entry, std::function<bool()> quiet);
  // Whether a call to p is quiet now: a native entry marked so whose
  // predicate holds. Machine code never is, nor a chain that leads back into
  // itself (a program pointed INT 1Ch at INT 08h).
  bool IsQuiet(FarPointer p) const;

  FarPointer Vector(uint8_t n) const;
  void SetVector(uint8_t n, FarPointer p);

  // INT n: through the vector table, as a program would see it.
  void Interrupt(uint8_t n, Registers& r);
  // A call of p as an interrupt handler (flags pushed, far call): native
  // entries run their service; anything else is machine code for the
  // processor.
  void CallFar(FarPointer p, Registers& r);

  // Poll point: delivers due timer ticks (INT 08h) and pending key events
  // (INT 09h). Called before every statement, so the common case is a
  // counter and one flag: the clock is looked at every kPollStride calls,
  // and at once when a host thread has asked for attention.
  void Poll() {
    if ((++poll_counter_ & (kPollStride - 1)) == 0 || attention_.load(std::memory_order_relaxed)) PollNow();
  }
  void PollNow();
  // True while the poll delivers an event (hardware interrupts do not nest).
  // Code run then (a handler) sees no further event until it returns.
  bool in_poll() const { return in_poll_; }
  // The program's own poll point: a poll, and whatever the program looks at
  // when a routine or a wait lets it (the interpreter: Escape). Runs between
  // slices of machine code, after HLT and at every turn of a key wait, so
  // Escape ends all of them. Unset, a plain poll.
  void SetPollPoint(PollHook point) { poll_point_ = std::move(point); }
  void PollPoint();
  // Thread-safe: a host thread that queued an event asks for the next poll.
  void RequestAttention() { attention_.store(true, std::memory_order_relaxed); }

  // The devices register here so that Poll reaches them, in order. Host
  // input goes first, so that what it hands over is delivered in the same poll.
  void AddPollHook(PollHook hook) { poll_hooks_.push_back(std::move(hook)); }
  void AddHostInputPollHook(PollHook hook) { poll_hooks_.insert(poll_hooks_.begin(), std::move(hook)); }
  void AddDeadlineSource(DeadlineSource source) { deadline_sources_.push_back(std::move(source)); }
  // Runs before every sleep (output is flushed, the screen drawn).
  void AddIdleHook(PollHook hook) { idle_hooks_.push_back(std::move(hook)); }
  void SetIdleWaiter(IdleWaiter waiter) { idle_waiter_ = std::move(waiter); }
  void SetArrivalWaiter(ArrivalWaiter waiter) { arrival_waiter_ = std::move(waiter); }
  // A look at the keyboard found nothing: when the host holds input that has
  // not reached the virtual PC yet, waits for it and polls. Only that answer
  // waits, so a program's single look at the keyboard sees what was typed
  // before it, however late the host thread runs. True when it polled.
  bool AwaitArrivingInput();

  // A busy wait's body: sleeps until the next event is due (or `latest_ns`,
  // when sooner), then polls. A wait loop built on it costs no CPU.
  void Idle(uint64_t latest_ns = kNever) {
    Sleep(latest_ns);
    PollNow();
  }
  // The sleep alone. Inside the poll it is refused (a fault): no event is
  // delivered there, so whatever the handler waits for could never come.
  void Sleep(uint64_t latest_ns = kNever);
  uint64_t NextDeadline() const;

  // Key waits. Whoever waits for a key (the BIOS, DOS, the interpreter's own
  // key read), each turn of the wait is the keyboard's (KeyboardServices):
  // it sleeps until something happens, runs the poll point, and ends the
  // wait when no key can ever come. No vector lies on that path, so however
  // a program points them, a wait still sleeps and still ends.
  void SetKeyWaitTurn(PollHook turn) { key_wait_turn_ = std::move(turn); }
  void AwaitKey();

 private:
  static constexpr uint32_t kPollStride = 64;

  Memory memory_;
  PortBus ports_;
  std::unique_ptr<Clock> clock_;
  std::deque<NativeHandler> natives_;  // a deque: entries stay put while a handler adds more
  std::vector<NativeHandler*> native_handlers_;  // natives_ by index, for the call every interrupt makes
  std::unordered_map<uint16_t, std::function<bool()>> quiet_;  // by native index
  // By offset in the ROM segment: 1 + the index of the entry there, 0 for
  // none. Every interrupt looks here, so it is a table, not a map.
  static constexpr uint32_t kRomOffsets = 0x10000;
  ZeroedArray<uint16_t> native_at_ = MakeZeroedArray<uint16_t>(kRomOffsets);
  // The index of the native entry at a linear address, or -1.
  int NativeIndexAt(uint32_t linear) const {
    const uint32_t offset = linear - (uint32_t(kRomSegment) << 4);
    return offset < kRomOffsets ? int(native_at_[offset]) - 1 : -1;
  }
  uint16_t next_native_offset_ = 0x0100;
  std::vector<PollHook> poll_hooks_;
  std::vector<DeadlineSource> deadline_sources_;
  std::vector<PollHook> idle_hooks_;
  IdleWaiter idle_waiter_;
  ArrivalWaiter arrival_waiter_;
  PollHook poll_point_;
  PollHook key_wait_turn_;
  std::unique_ptr<Processor> processor_;
  uint32_t poll_counter_ = 0;
  std::atomic<bool> attention_{false};
  bool in_poll_ = false;  // hardware interrupts do not nest
  unsigned service_depth_ = 0;
  mutable unsigned quiet_depth_ = 0;  // quiet predicates asking each other
};

}  // namespace pc
