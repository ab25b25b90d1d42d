#include "platform/TimerQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ollindra {

class TimerQueue::QueuedTimer final : public Timer {
 public:
  QueuedTimer(TimerQueue* queue, std::uint32_t interval, TimerHandler onTick)
      : queue_(queue), id_(queue->nextId_++), interval_(interval), onTick_(std::move(onTick)) {
    Restart();
    queue_->timers_.push_back(this);
  }

  ~QueuedTimer() override {
    if (!queue_) return;
    // The handler that is running now belongs to this object.
    if (queue_->firing_ == this) {
      std::fprintf(stderr, "ollindra: a timer was destroyed inside its own tick\n");
      std::abort();
    }
    auto& list = queue_->timers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }

  void SetInterval(std::uint32_t ms) override {
    if (ms == interval_) return;
    interval_ = ms;
    Restart();
  }
  std::uint32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
  }
  bool Enabled() const override { return enabled_; }

  bool Running() const { return enabled_ && interval_ > 0; }
  std::uint64_t DueUs() const { return dueUs_; }
  std::uint64_t Id() const { return id_; }
  void Detach() { queue_ = nullptr; }

  // The next tick one interval after this one was due; a timer that fell
  // behind by more than that starts afresh from now, so ticks never pile up.
  void Fire(std::uint64_t nowUs) {
    dueUs_ += IntervalUs();
    if (dueUs_ <= nowUs) dueUs_ = nowUs + IntervalUs();
    onTick_();
  }

 private:
  std::uint64_t IntervalUs() const { return std::uint64_t{interval_} * 1000; }
  void Restart() {
    if (queue_) dueUs_ = queue_->clock_() + IntervalUs();
  }

  TimerQueue* queue_;
  std::uint64_t id_;
  std::uint32_t interval_;
  bool enabled_ = true;
  std::uint64_t dueUs_ = 0;
  TimerHandler onTick_;
};

TimerQueue::TimerQueue(Clock nowUs) : clock_(std::move(nowUs)) {}

TimerQueue::~TimerQueue() {
  for (QueuedTimer* t : timers_) t->Detach();
}

std::unique_ptr<Timer> TimerQueue::NewTimer(std::uint32_t intervalMs, TimerHandler onTick) {
  return std::make_unique<QueuedTimer>(this, intervalMs, std::move(onTick));
}

TimerQueue::QueuedTimer* TimerQueue::NextDue() const {
  QueuedTimer* next = nullptr;
  for (QueuedTimer* t : timers_) {
    if (!t->Running()) continue;
    if (!next || t->DueUs() < next->DueUs() || (t->DueUs() == next->DueUs() && t->Id() < next->Id())) next = t;
  }
  return next;
}

std::optional<std::uint64_t> TimerQueue::NextDueUs() const {
  const QueuedTimer* next = NextDue();
  if (!next) return std::nullopt;
  return next->DueUs();
}

bool TimerQueue::FireNext(std::uint64_t nowUs) {
  QueuedTimer* next = NextDue();
  if (!next || next->DueUs() > nowUs) return false;
  ++ticksFired_;
  // Put back however the handler leaves, a throw included: a timer still
  // marked as firing could not be destroyed afterwards.
  struct Firing {
    QueuedTimer*& slot;
    QueuedTimer* outer;
    ~Firing() { slot = outer; }
  } firing{firing_, firing_};
  firing_ = next;
  next->Fire(nowUs);
  return true;
}

std::size_t TimerQueue::Enabled() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const QueuedTimer* t) { return t->Enabled(); }));
}

}  // namespace ollindra
