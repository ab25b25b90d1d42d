// The wait-and-dispatch step of the Linux programs, under every adapter
// that talks to a display server over a socket (X11, Wayland): one poll()
// over the server's descriptor and any other sources, the program's timers
// (a TimerQueue on CLOCK_MONOTONIC), the tasks posted with RunLater, and the
// stop signals. The adapter keeps its own rules (what an event means, when
// the loop ends) and calls Step until the loop has ended.
//
// One step:
//   1. the posted tasks run;
//   2. every source is prepared (a client library drains and dispatches
//      what it has already read, then flushes its requests);
//   3. the loop sleeps in poll() until a source is readable (one that
//      asks not to be woken by data this time: only by a hang-up), a timer is
//      due, a stop signal comes or the step's deadline passes; not at all
//      when the loop has ended, a task is waiting or a timer is due;
//   4. every source hears whether it is readable (also when it is not, and
//      also when the loop has ended meanwhile: a source that prepared a read
//      finishes or cancels it);
//   5. the timers due now fire in time order, each followed by the posted
//      tasks, until one of them ends the loop.
// Everything runs on the calling thread; nothing of it is nested in another
// callback of the loop.
#pragma once

#include <poll.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "platform/TimerQueue.h"

namespace ollindra::posix {

// CLOCK_MONOTONIC in microseconds: the loop's clock.
std::uint64_t MonotonicUs();

class EventLoop {
 public:
  // A descriptor to wait on, with what to do about it. Either hook may be
  // empty. An fd below 0 is never waited on, its hooks still run.
  struct Source {
    int fd = -1;
    // Before each wait.
    std::function<void()> prepare;
    // After each wait, readable or not.
    std::function<void(bool readable)> afterWait;
  };
  using SourceId = std::uint64_t;

  // clock: the time the timers and deadlines are read on (a test's own).
  explicit EventLoop(TimerQueue::Clock clock = MonotonicUs);
  // Stops listening to the stop signals (their handlers stay, and do nothing).
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  std::uint64_t NowUs() const { return clock_(); }
  TimerQueue& Timers() { return timers_; }
  const TimerQueue& Timers() const { return timers_; }
  std::unique_ptr<Timer> NewTimer(std::uint32_t intervalMs, TimerHandler onTick) {
    return timers_.NewTimer(intervalMs, std::move(onTick));
  }

  // Runs task after the event being handled now, in the order posted
  // (Platform::RunLater).
  void RunLater(std::function<void()> task) { posted_.push_back(std::move(task)); }
  // The posted tasks, those they post included; for a source that
  // dispatches several events in one hook, after each.
  void RunPosted();

  // Sources are prepared and hear of the wait in the order added.
  SourceId AddSource(Source source);
  // Safe inside any hook; the source's hooks do not run again.
  void RemoveSource(SourceId id);
  // From a source's prepare hook: data on its fd does not end the coming
  // wait (the source reads what came after it anyway); a hang-up or an
  // error still does. For that one wait.
  void SleepThroughData(SourceId id);

  // From now on SIGTERM and SIGINT end the loop at the next step's wait
  // (through a pipe the handler writes to: nothing else runs in the
  // handler). One loop of the process catches them; false when the pipe
  // cannot be made.
  bool CatchStopSignals();
  // The signal that ended the loop, or 0.
  int StopSignal() const { return stopSignal_; }

  // Ends the loop: Step does nothing more and returns false.
  void End() { ended_ = true; }
  bool Ended() const { return ended_; }

  // One step (above). deadlineUs: the latest the wait lasts, on the loop's
  // clock; none: as long as nothing happens. Returns !Ended().
  bool Step(std::optional<std::uint64_t> deadlineUs = std::nullopt);

 private:
  struct Entry {
    SourceId id;
    Source source;
    bool removed = false;
    bool quiet = false;  // SleepThroughData, this step
  };

  // How long poll() may sleep, in ms rounded up (so the loop never wakes
  // just before a timer is due); -1: without end.
  int WaitMs(std::optional<std::uint64_t> deadlineUs) const;
  // Reads the stop signal's byte, if one came: the loop ends.
  void TakeStopSignal();
  void DropRemoved();

  TimerQueue::Clock clock_;
  TimerQueue timers_;
  std::deque<std::function<void()>> posted_;
  // Each entry stays where it is while a hook of it runs, whatever the hook
  // adds.
  std::vector<std::unique_ptr<Entry>> sources_;
  SourceId nextSource_ = 0;
  bool stepping_ = false;
  std::vector<pollfd> pollFds_;  // kept, so a step allocates nothing
  bool ended_ = false;
  int stopSignal_ = 0;
  int signalPipe_[2] = {-1, -1};
};

}  // namespace ollindra::posix
