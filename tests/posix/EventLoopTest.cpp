// The Linux programs' wait-and-dispatch step, with pipes for the display
// server's socket and, where the wait's length does not matter, a clock the
// test sets: the order of one step, what wakes it, what ends it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/posix/EventLoop.h"

namespace ollindra::posix {
namespace {

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
  Pipe() { EXPECT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  void Put() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
  void Take() {
    char byte;
    EXPECT_EQ(read(fds[0], &byte, 1), 1);
  }
  int fds[2] = {-1, -1};
};

// One step: posted tasks, every source's preparation, the wait, every
// source told whether it is readable, then the due timers, each followed by
// what it posted.
TEST(EventLoop, OneStepRunsItsPartsInOrder) {
  std::uint64_t now = 0;
  EventLoop loop([&] { return now; });
  std::vector<std::string> log;
  Pipe a, b;
  a.Put();
  loop.AddSource({a.fds[0], [&] { log.push_back("prepare a"); },
                  [&](bool readable) { log.push_back(std::string("a ") + (readable ? "readable" : "quiet")); }});
  loop.AddSource({b.fds[0], [&] { log.push_back("prepare b"); },
                  [&](bool readable) { log.push_back(std::string("b ") + (readable ? "readable" : "quiet")); }});
  auto first = loop.NewTimer(10, [&] {
    log.push_back("tick 1");
    loop.RunLater([&] { log.push_back("posted by tick 1"); });
  });
  auto second = loop.NewTimer(10, [&] { log.push_back("tick 2"); });
  loop.RunLater([&] { log.push_back("posted before"); });
  now = 10000;
  EXPECT_TRUE(loop.Step());
  EXPECT_EQ(log, (std::vector<std::string>{"posted before", "prepare a", "prepare b", "a readable", "b quiet",
                                           "tick 1", "posted by tick 1", "tick 2"}));
}

// What wakes the wait, on the real clock: the first due timer, the step's
// deadline, a source that becomes readable. Each wait is at least as long
// as asked (and ends: a wait that never did would hang the test).
TEST(EventLoop, TheWaitEndsForATimerADeadlineOrASource) {
  EventLoop loop;
  int ticks = 0;
  auto timer = loop.NewTimer(30, [&] { ++ticks; });
  std::uint64_t start = loop.NowUs();
  while (ticks == 0) loop.Step();
  EXPECT_GE(loop.NowUs() - start, 30000u);
  timer->SetEnabled(false);

  start = loop.NowUs();
  EXPECT_TRUE(loop.Step(start + 20000));
  EXPECT_GE(loop.NowUs() - start, 20000u);

  Pipe p;
  bool readable = false;
  loop.AddSource({p.fds[0], nullptr, [&](bool r) { readable = r; }});
  p.Put();
  loop.Step();
  EXPECT_TRUE(readable);
  EXPECT_EQ(ticks, 1);
}

// A source that asks not to be woken by data sleeps through it until the
// deadline and hears it was not readable; a hang-up still wakes it at once.
TEST(EventLoop, ASourceQuietForAStepSleepsThroughDataNotThroughAHangUp) {
  EventLoop loop;
  Pipe p;
  p.Put();
  std::vector<bool> heard;
  EventLoop::SourceId id = 0;
  id = loop.AddSource({p.fds[0], [&] { loop.SleepThroughData(id); }, [&](bool r) { heard.push_back(r); }});
  std::uint64_t start = loop.NowUs();
  EXPECT_TRUE(loop.Step(start + 20000));
  EXPECT_GE(loop.NowUs() - start, 20000u);
  close(p.fds[1]);
  p.fds[1] = -1;
  start = loop.NowUs();
  EXPECT_TRUE(loop.Step(start + 60000000));
  EXPECT_LT(loop.NowUs() - start, 30000000u);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

// A task posted while preparing (a source that dispatched an event) keeps
// the step from sleeping; the next step runs it first.
TEST(EventLoop, ATaskPostedWhilePreparingIsNotLeftWaiting) {
  EventLoop loop;
  std::vector<std::string> log;
  bool post = true;
  loop.AddSource({-1,
                  [&] {
                    if (post) loop.RunLater([&] { log.push_back("task"); });
                    post = false;
                  },
                  nullptr});
  const std::uint64_t start = loop.NowUs();
  loop.Step(start + 10000000);
  EXPECT_LT(loop.NowUs() - start, 5000000u);
  EXPECT_TRUE(log.empty());
  loop.Step(loop.NowUs());
  EXPECT_EQ(log, (std::vector<std::string>{"task"}));
}

// Ended from a preparation: no wait, every source still hears of it (one
// that prepared a read must cancel it), no timer fires, the loop stays
// ended.
TEST(EventLoop, EndedWhilePreparingEveryPreparedSourceHearsAndNoTimerFires) {
  std::uint64_t now = 0;
  EventLoop loop([&] { return now; });
  std::vector<std::string> log;
  loop.AddSource({-1, [&] { loop.End(); }, [&](bool) { log.push_back("first heard"); }});
  loop.AddSource({-1, [&] { log.push_back("second prepared"); }, [&](bool) { log.push_back("second heard"); }});
  auto timer = loop.NewTimer(1, [&] { log.push_back("tick"); });
  now = 5000;
  EXPECT_FALSE(loop.Step());
  EXPECT_EQ(log, (std::vector<std::string>{"second prepared", "first heard", "second heard"}));
  EXPECT_FALSE(loop.Step());
  EXPECT_EQ(log.size(), 3u);
}

// A tick that ends the loop: the timers due after it in the same step do
// not fire.
TEST(EventLoop, ATickThatEndsTheLoopIsTheLastOne) {
  std::uint64_t now = 0;
  EventLoop loop([&] { return now; });
  std::vector<std::string> log;
  auto first = loop.NewTimer(10, [&] {
    log.push_back("first");
    loop.End();
  });
  auto second = loop.NewTimer(10, [&] { log.push_back("second"); });
  now = 10000;
  EXPECT_FALSE(loop.Step());
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

// A source removed by a hook hears nothing more, in this step or later;
// one added by a hook joins at the next step.
TEST(EventLoop, SourcesComeAndGoBetweenSteps) {
  std::uint64_t now = 0;
  EventLoop loop([&] { return now; });
  std::vector<std::string> log;
  EventLoop::SourceId second = 0;
  loop.AddSource({-1,
                  [&] {
                    log.push_back("first prepared");
                    loop.RemoveSource(second);
                    loop.AddSource({-1, [&] { log.push_back("third prepared"); }, nullptr});
                  },
                  nullptr});
  second = loop.AddSource({-1, nullptr, [&](bool) { log.push_back("second heard"); }});
  loop.Step(0);
  EXPECT_EQ(log, (std::vector<std::string>{"first prepared"}));
  log.clear();
  loop.Step(0);
  EXPECT_EQ(log, (std::vector<std::string>{"first prepared", "third prepared"}));
}

// SIGTERM and SIGINT end the loop at the wait, with the signal kept; the
// sources still hear of the wait.
TEST(EventLoop, AStopSignalEndsTheLoop) {
  for (const int signal : {SIGTERM, SIGINT}) {
    EventLoop loop;
    ASSERT_TRUE(loop.CatchStopSignals());
    bool heard = false;
    loop.AddSource({-1, nullptr, [&](bool) { heard = true; }});
    auto timer = loop.NewTimer(60000, [] {});
    std::raise(signal);
    EXPECT_FALSE(loop.Step());
    EXPECT_EQ(loop.StopSignal(), signal);
    EXPECT_TRUE(heard);
  }
  // With no loop listening the handler does nothing; the test process
  // takes the signals back.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace ollindra::posix
