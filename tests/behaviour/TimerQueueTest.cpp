// The portable timer queue on a clock the test sets: what a late tick does
// to the next one, the order of timers due together, and handlers that
// change timers while they run. (The rules of one timer's interval and its
// switch are the simulated desktop's tests, which run on this queue.)
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/TimerQueue.h"

namespace ollindra {
namespace {

struct LateCase {
  const char* name;
  std::uint64_t firedAtUs;  // a 10 ms timer made at 0, due at 10000
  std::uint64_t nextDueUs;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class TimerQueueLateTick : public ::testing::TestWithParam<LateCase> {};

// A timer keeps its beat when a tick comes a little late, and never makes
// up for ticks it missed: one tick, then one interval on from now.
TEST_P(TimerQueueLateTick, TicksOnceAndGoesOnFromItsBeatOrFromNow) {
  std::uint64_t now = 0;
  TimerQueue queue([&] { return now; });
  int ticks = 0;
  auto timer = queue.NewTimer(10, [&] { ++ticks; });
  now = GetParam().firedAtUs;
  EXPECT_TRUE(queue.FireNext(now));
  EXPECT_FALSE(queue.FireNext(now));
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(queue.NextDueUs(), GetParam().nextDueUs);
}

INSTANTIATE_TEST_SUITE_P(Lateness, TimerQueueLateTick,
                         ::testing::Values(LateCase{"OnTime", 10000, 20000}, LateCase{"ALittleLate", 13000, 20000},
                                           LateCase{"ToTheNextBeat", 20000, 30000},
                                           LateCase{"SeveralBeatsLate", 35500, 45500}),
                         [](const ::testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

TEST(TimerQueue, FiresWhatIsDueInTimeOrderThenCreationOrderAndNothingEarly) {
  std::uint64_t now = 0;
  TimerQueue queue([&] { return now; });
  std::vector<std::string> log;
  auto a = queue.NewTimer(30, [&] { log.push_back("a"); });
  auto b = queue.NewTimer(20, [&] { log.push_back("b"); });
  auto c = queue.NewTimer(20, [&] { log.push_back("c"); });
  auto off = queue.NewTimer(5, [&] { log.push_back("off"); });
  off->SetEnabled(false);
  auto zero = queue.NewTimer(0, [&] { log.push_back("zero"); });
  EXPECT_EQ(queue.NextDueUs(), 20000u);
  EXPECT_FALSE(queue.FireNext(19999));
  now = 30000;
  while (queue.FireNext(now)) {
  }
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(queue.TicksFired(), 3u);
  EXPECT_EQ(queue.Live(), 5u);
  EXPECT_EQ(queue.Enabled(), 4u);  // the 0 ms timer is enabled, and never due

  // Nothing runs: nothing is due.
  a->SetEnabled(false);
  b->SetEnabled(false);
  c->SetEnabled(false);
  EXPECT_EQ(queue.NextDueUs(), std::nullopt);
}

// What a handler may do: re-time or stop its own timer, make a timer (due
// one interval on, not in this round), and destroy another before its turn.
TEST(TimerQueue, HandlersChangeTimersWhileTheQueueFires) {
  std::uint64_t now = 0;
  TimerQueue queue([&] { return now; });
  std::vector<std::string> log;
  std::unique_ptr<Timer> self, victim, made;
  self = queue.NewTimer(10, [&] {
    log.push_back("self");
    self->SetInterval(25);
    victim.reset();
    made = queue.NewTimer(10, [&] { log.push_back("made"); });
  });
  victim = queue.NewTimer(10, [&] { log.push_back("victim"); });
  now = 10000;
  while (queue.FireNext(now)) {
  }
  EXPECT_EQ(log, (std::vector<std::string>{"self"}));
  EXPECT_EQ(queue.NextDueUs(), 20000u);  // the timer made in the tick
  now = 35000;
  while (queue.FireNext(now)) {
  }
  EXPECT_EQ(log, (std::vector<std::string>{"self", "made", "self"}));

  auto stopper = queue.NewTimer(1, [&] { log.push_back("stopper"); });
  stopper = nullptr;
  std::unique_ptr<Timer> once;
  once = queue.NewTimer(1, [&] {
    log.push_back("once");
    once->SetEnabled(false);
  });
  now = 50000;
  while (queue.FireNext(now)) {
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "once"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "stopper"), 0);
}

// A timer outliving its queue keeps its state, never ticks, and goes
// without touching the queue.
TEST(TimerQueue, ATimerThatOutlivesItsQueueIsLeftDetached) {
  std::uint64_t now = 0;
  auto queue = std::make_unique<TimerQueue>([&] { return now; });
  auto timer = queue->NewTimer(10, [] {});
  queue.reset();
  timer->SetInterval(20);
  timer->SetEnabled(false);
  EXPECT_EQ(timer->Interval(), 20u);
  EXPECT_FALSE(timer->Enabled());
  timer.reset();
}

}  // namespace
}  // namespace ollindra
