#include "platform/posix/EventLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace ollindra::posix {

namespace {

// The write end of the signal pipe of the loop that catches the stop
// signals, for the handler; -1 when none does.
volatile std::sig_atomic_t gSignalFd = -1;

void OnStopSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  const int fd = gSignalFd;
  if (fd >= 0) (void)!write(fd, &byte, 1);
  errno = saved;
}

// A wait longer than this is cut short and the step ends without news: no
// harm, and a clock that jumps cannot put the loop to sleep for good.
constexpr std::uint64_t kLongestWaitMs = 60000;

constexpr short kReadable = POLLIN | POLLHUP | POLLERR;

}  // namespace

std::uint64_t MonotonicUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

EventLoop::EventLoop(TimerQueue::Clock clock) : clock_(std::move(clock)), timers_(clock_) {}

EventLoop::~EventLoop() {
  if (signalPipe_[0] < 0) return;
  if (gSignalFd == signalPipe_[1]) gSignalFd = -1;
  close(signalPipe_[0]);
  close(signalPipe_[1]);
}

void EventLoop::RunPosted() {
  while (!posted_.empty()) {
    auto task = std::move(posted_.front());
    posted_.pop_front();
    task();
  }
}

EventLoop::SourceId EventLoop::AddSource(Source source) {
  const SourceId id = nextSource_++;
  sources_.push_back(std::make_unique<Entry>(Entry{id, std::move(source)}));
  return id;
}

void EventLoop::RemoveSource(SourceId id) {
  for (auto& entry : sources_)
    if (entry->id == id) entry->removed = true;
  // A hook of the step may be running: the entry goes when the step ends.
  if (!stepping_) DropRemoved();
}

void EventLoop::SleepThroughData(SourceId id) {
  for (auto& entry : sources_)
    if (entry->id == id) entry->quiet = true;
}

void EventLoop::DropRemoved() {
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const auto& entry) { return entry->removed; }),
                 sources_.end());
}

bool EventLoop::CatchStopSignals() {
  if (signalPipe_[0] < 0 && pipe2(signalPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    signalPipe_[0] = signalPipe_[1] = -1;
    return false;
  }
  gSignalFd = signalPipe_[1];
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  return true;
}

void EventLoop::TakeStopSignal() {
  unsigned char signal = 0;
  if (signalPipe_[0] < 0 || read(signalPipe_[0], &signal, 1) != 1) return;
  stopSignal_ = signal;
  ended_ = true;
}

int EventLoop::WaitMs(std::optional<std::uint64_t> deadlineUs) const {
  if (ended_ || !posted_.empty()) return 0;
  std::optional<std::uint64_t> wake = timers_.NextDueUs();
  if (deadlineUs && (!wake || *deadlineUs < *wake)) wake = deadlineUs;
  if (!wake) return -1;
  const std::uint64_t now = clock_();
  if (*wake <= now) return 0;
  return static_cast<int>(std::min((*wake - now + 999) / 1000, kLongestWaitMs));
}

bool EventLoop::Step(std::optional<std::uint64_t> deadlineUs) {
  if (ended_) return false;
  RunPosted();
  if (ended_) return false;

  struct Stepping {
    bool& flag;
    explicit Stepping(bool& f) : flag(f) { flag = true; }
    ~Stepping() { flag = false; }
  } stepping(stepping_);
  // Sources added by a hook of this step wait for the next one.
  const std::size_t count = sources_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = *sources_[i];
    if (!entry.removed && entry.source.prepare) entry.source.prepare();
  }

  pollFds_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = *sources_[i];
    pollFds_.push_back({entry.removed ? -1 : entry.source.fd, static_cast<short>(entry.quiet ? 0 : POLLIN), 0});
    entry.quiet = false;
  }
  pollFds_.push_back({signalPipe_[0], POLLIN, 0});
  const int waitMs = WaitMs(deadlineUs);
  if (poll(pollFds_.data(), pollFds_.size(), waitMs) < 0) {
    for (pollfd& p : pollFds_) p.revents = 0;
    // Interrupted by a signal: a stop signal has written its byte by now.
    if (errno == EINTR) pollFds_.back().revents = POLLIN;
  }
  if (pollFds_.back().revents & POLLIN) TakeStopSignal();

  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = *sources_[i];
    if (!entry.removed && entry.source.afterWait) entry.source.afterWait((pollFds_[i].revents & kReadable) != 0);
  }

  const std::uint64_t now = clock_();
  while (!ended_ && timers_.FireNext(now)) RunPosted();
  DropRemoved();
  return !ended_;
}

}  // namespace ollindra::posix
