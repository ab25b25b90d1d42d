// Timers kept by the program itself, for a platform that has no window
// timers of its own (the simulated desktop, the Linux adapters): it keeps
// each timer's next due time on a clock its owner gives, says when the next
// one is due, and fires them one at a time. The owner waits (on a virtual
// clock, or in poll()) and dispatches; the queue never sleeps or reads a
// clock but the one it is given.
//
// Each timer follows the rules of Timer (platform/Platform.h): the first
// tick one interval after it was made, enabled or re-timed; due timers in
// time order, those due at the same moment in the order they were made; a
// late timer ticks once, then goes on one interval after the moment it was
// due, or one interval after now when that moment has passed too, so ticks
// never pile up. A handler may stop, restart or re-time its own timer, and
// make or destroy any other; a timer destroyed inside its own tick stops the
// program with a message, as its handler is still running.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Platform.h"

namespace ollindra {

class TimerQueue {
 public:
  // Microseconds of the owner's clock; it never goes back.
  using Clock = std::function<std::uint64_t()>;

  explicit TimerQueue(Clock nowUs);
  // Timers that outlive the queue are left detached: they keep their state
  // and never tick.
  ~TimerQueue();
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  // A timer, enabled, due one interval from now; destroying it takes it out
  // of the queue.
  std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick);

  // When the first running timer (enabled, interval above 0) is due; none
  // when no timer runs.
  std::optional<std::uint64_t> NextDueUs() const;
  // Fires the running timer due first if it is due at nowUs or before
  // (time order, then creation order), after setting its next due time; the
  // owner's clock must read nowUs or later. False when none is due.
  bool FireNext(std::uint64_t nowUs);

  // Timers alive, and those of them enabled (an interval of 0 counts).
  std::size_t Live() const { return timers_.size(); }
  std::size_t Enabled() const;
  // Ticks fired so far.
  std::uint64_t TicksFired() const { return ticksFired_; }

 private:
  class QueuedTimer;
  friend class QueuedTimer;

  QueuedTimer* NextDue() const;

  Clock clock_;
  std::uint64_t nextId_ = 0;
  std::vector<QueuedTimer*> timers_;  // alive, in creation order
  QueuedTimer* firing_ = nullptr;
  std::uint64_t ticksFired_ = 0;
};

}  // namespace ollindra
