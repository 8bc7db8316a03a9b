/*
 * Ties processor, memory, clock and C++ handlers together. A native handler gets a short stub in
 * ROM, and a far call looks its address up first: a hit runs the C++ function directly, a miss
 * goes to the processor. Waiting takes another path: unless a turn function replaces it, AwaitKey
 * sleeps towards the nearest deadline and then polls, which by default runs the poll hooks. Flags
 * and depth counters, restored on scope exit even after an exception, keep polls from nesting and
 * bound the depth of native calls.
 */
#include "platform/machine/machine.h"

#include <algorithm>
#include <stdexcept>

namespace pc {

Machine::Machine() : Machine(std::make_unique<HostClock>()) {}

Machine::Machine(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)), processor_(std::make_unique<Processor>(*this)) {}

Machine::~Machine() = default;

FarPointer Machine::AddNativeEntry(NativeHandler handler, const std::string& prefix) {
  const uint32_t start = uint32_t(next_native_offset_) + prefix.size();
  if (start + kNativeEntrySize > 0xFF00) throw std::length_error("native entry ROM is full");
  const auto index = uint16_t(natives_.size());
  natives_.push_back(std::move(handler));
  native_handlers_.push_back(&natives_.back());

  uint16_t at = next_native_offset_;
  for (char c : prefix) memory_.Write8(kRomSegment, at++, uint8_t(c));
  // Callers get the address after the prefix, where the opcode stands. With a 3-byte prefix at
  // 0x0100, the opcode is at 0x0103, the handler's index at 0x0104 and the IRET at 0x0106.
  const FarPointer entry{at, kRomSegment};
  memory_.Write8(kRomSegment, at, kNativeEntryOpcode);
  memory_.Write16(kRomSegment, uint16_t(at + 1), index);
  memory_.Write8(kRomSegment, uint16_t(at + 3), 0xCF);  // IRET
  next_native_offset_ = uint16_t(at + kNativeEntrySize);
  native_at_[entry.offset] = uint16_t(index + 1);
  return entry;
}

bool Machine::IsNativeEntry(FarPointer p) const { return NativeIndexAt(p.linear()) >= 0; }

void Machine::MarkQuiet(FarPointer entry, std::function<bool()> quiet) {
  const int index = NativeIndexAt(entry.linear());
  if (index < 0) throw std::invalid_argument("only a native entry can be quiet");
  quiet_[uint16_t(index)] = std::move(quiet);
}

bool Machine::IsQuiet(FarPointer p) const {
  const int index = NativeIndexAt(p.linear());
  if (index < 0) return false;
  auto q = quiet_.find(uint16_t(index));
  // A quiet test may itself ask about another entry; at the depth limit the answer is no, so a
  // chain of them ends.
  if (q == quiet_.end() || quiet_depth_ >= kMaxServiceDepth) return false;
  ++quiet_depth_;
  struct Leave {
    unsigned& depth;
    ~Leave() { --depth; }
  } leave{quiet_depth_};
  return q->second();
}

FarPointer Machine::Vector(uint8_t n) const {
  // Vector 0x21, for example, has its offset at 0x84 and its segment at 0x86.
  return FarPointer{memory_.Read16(uint32_t(n) * 4), memory_.Read16(uint32_t(n) * 4 + 2)};
}

void Machine::SetVector(uint8_t n, FarPointer p) {
  memory_.Write16(uint32_t(n) * 4, p.offset);
  memory_.Write16(uint32_t(n) * 4 + 2, p.segment);
}

void Machine::Interrupt(uint8_t n, Registers& r) {
  const FarPointer handler = Vector(n);
  if (handler.packed() == 0) processor_->RefuseEmptyVector(n);
  CallFar(handler, r);
}

bool Machine::RunNativeAt(FarPointer p, Registers& r) {
  const int index = NativeIndexAt(p.linear());
  if (index < 0) return false;
  if (service_depth_ >= kMaxServiceDepth) processor_->RefuseNesting();
  ++service_depth_;
  struct Leave {
    unsigned& depth;
    ~Leave() { --depth; }
  } leave{service_depth_};
  (*native_handlers_[size_t(index)])(r);
  return true;
}

void Machine::CallFar(FarPointer p, Registers& r) {
  if (!RunNativeAt(p, r)) processor_->CallInterrupt(p, r);
}

void Machine::PollNow() {
  if (in_poll_) return;
  // Cleared before the hooks run, so a request raised while they work still stands for the next
  // poll.
  attention_.store(false, std::memory_order_relaxed);
  in_poll_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{in_poll_};
  for (auto& hook : poll_hooks_) hook();
}

uint64_t Machine::NextDeadline() const {
  uint64_t next = kNever;
  for (auto& source : deadline_sources_) next = std::min(next, source());
  return next;
}

void Machine::PollPoint() {
  if (poll_point_) {
    poll_point_();
  } else {
    PollNow();
  }
}

void Machine::Sleep(uint64_t latest_ns) {
  if (in_poll_) processor_->RefuseWaitInHandler();
  for (auto& hook : idle_hooks_) hook();
  // Read after the idle hooks, so a deadline they move is seen.
  const uint64_t deadline = std::min(NextDeadline(), latest_ns);
  if (!attention_.load(std::memory_order_relaxed) && deadline > clock_->NowNs()) {
    if (idle_waiter_) {
      idle_waiter_(deadline);
    } else if (deadline != kNever) {
      clock_->SleepUntil(deadline);
    }
  }
}

void Machine::AwaitKey() {
  if (key_wait_turn_) return key_wait_turn_();
  Sleep();
  PollPoint();
}

// Inside the poll nothing could arrive: the keys wait for the handler's end.
bool Machine::AwaitArrivingInput() {
  if (in_poll_ || !arrival_waiter_ || !arrival_waiter_()) return false;
  PollNow();
  return true;
}

}  // namespace pc
