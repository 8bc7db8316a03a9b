#include "platform/host/host_event_queue.h"

#include <chrono>

namespace pc {

void HostEventQueue::Push(const HostEvent& e) {
  {
    std::lock_guard lock(mutex_);
    events_.push_back(e);
    if (e.urgent) ++urgent_;
  }
  queued_.notify_one();
  if (notify_) notify_();
}

bool HostEventQueue::TryPop(HostEvent& e) {
  bool room;
  {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return false;
    e = events_.front();
    events_.pop_front();
    if (e.urgent) --urgent_;
    room = events_.size() == low_water_;  // one pop at a time: the crossing itself
  }
  if (room && room_notify_) room_notify_();
  return true;
}

void HostEventQueue::TakeUrgent(std::vector<HostEvent>& out) {
  bool room;
  {
    std::lock_guard lock(mutex_);
    const size_t before = events_.size();
    for (auto it = events_.begin(); urgent_ != 0 && it != events_.end();) {
      if (it->urgent) {
        out.push_back(*it);
        it = events_.erase(it);
        --urgent_;
      } else {
        ++it;
      }
    }
    room = before > low_water_ && events_.size() <= low_water_;
  }
  if (room && room_notify_) room_notify_();
}

size_t HostEventQueue::size() {
  std::lock_guard lock(mutex_);
  return events_.size();
}

void HostEventQueue::WaitUntil(Clock& clock, uint64_t deadline_ns) {
  std::unique_lock lock(mutex_);
  if (!events_.empty()) return;
  // With nothing due at all, only an event can end the wait, whatever the clock.
  if (clock.IsVirtual() && deadline_ns != UINT64_MAX) {
    lock.unlock();
    clock.SleepUntil(deadline_ns);
    return;
  }
  const auto deadline = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(
      deadline_ns > uint64_t(INT64_MAX) ? uint64_t(INT64_MAX) : deadline_ns));
  queued_.wait_until(lock, deadline, [&] { return !events_.empty(); });
}

void HostEventQueue::BeginDecoding() {
  std::lock_guard lock(mutex_);
  decoding_ = true;
}

void HostEventQueue::EndDecoding() {
  {
    std::lock_guard lock(mutex_);
    decoding_ = false;
  }
  queued_.notify_one();
}

// The reader marks decoding under this lock before it reads, so while the
// lock is held and no decoding is marked, bytes the input holds are bytes
// nobody has taken yet: the reader will take them and end its pass with a
// notify, which re-asks the question.
bool HostEventQueue::AwaitArrival(const std::function<bool()>& input_waiting, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  const auto settled = [&] { return !events_.empty() || (!decoding_ && !input_waiting()); };
  if (!settled()) queued_.wait_for(lock, limit, settled);
  return !events_.empty();
}

}  // namespace pc
