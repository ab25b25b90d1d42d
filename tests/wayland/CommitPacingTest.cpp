// How often a surface commits while the snow falls, without a compositor:
// each tick brings changes, and the rule says which ticks' commits go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/wayland/CommitPacing.h"

namespace ollindra::wayland {
namespace {

struct PaceCase {
  const char* name;
  std::uint64_t tickUs;  // the time between two ticks
  bool snowfall;         // false: a strip shows
  int every;             // every how many ticks a commit goes
};
void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class CommitPacingTicks : public ::testing::TestWithParam<PaceCase> {};

// Ticks with changes, 40 of them: the commits go with every Nth tick, never
// closer than the spacing while the snow falls, and a change held back is
// due only after the next tick comes (the loop wakes for the ticks alone).
TEST_P(CommitPacingTicks, CommitsWithEveryNthTick) {
  const PaceCase& c = GetParam();
  CommitPacing pacing;
  std::vector<int> committed, expected;
  for (int tick = 0; tick < 40; ++tick) {
    const std::uint64_t now = 1000000 + tick * c.tickUs;
    if (pacing.MayCommit(now, c.snowfall)) {
      pacing.Committed(now);
      committed.push_back(tick);
    } else {
      EXPECT_GT(pacing.DueUs(now), now + c.tickUs) << "tick " << tick << ": a wake of its own before the next tick";
    }
    if (tick % c.every == 0) expected.push_back(tick);
  }
  EXPECT_EQ(committed, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommitPacingTicks,
    ::testing::Values(PaceCase{"DefaultSpeed", 18000, true, 2}, PaceCase{"Fastest", 2000, true, 17},
                      PaceCase{"JustFasterThanTheSpacing", 30000, true, 2},
                      PaceCase{"AsSlowAsTheSpacing", kSnowfallCommitSpacingUs, true, 1},
                      PaceCase{"Slowest", 102000, true, 1}, PaceCase{"AStripShowsAtDefaultSpeed", 18000, false, 1},
                      PaceCase{"AStripShowsAtTheFastest", 2000, false, 1}),
    [](const ::testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

// Ticks on a busy machine, each up to 6 ms late: the commits still go with
// ticks only, at least one spacing apart, and a change is held for at most
// two ticks.
TEST(CommitPacing, LateTicksStillCarryTheCommits) {
  constexpr std::uint64_t kLate[] = {0, 5000, 0, 6000, 1000, 0, 4000, 6000, 0, 3000, 6000, 2000};
  CommitPacing pacing;
  std::uint64_t last = 0;
  int held = 0;
  for (int tick = 0; tick < 60; ++tick) {
    const std::uint64_t now = 1000000 + tick * 18000 + kLate[tick % 12];
    const std::uint64_t next = 1000000 + (tick + 1) * 18000 + kLate[(tick + 1) % 12];
    if (pacing.MayCommit(now, true)) {
      if (tick > 0) {
        EXPECT_GE(now - last, kSnowfallCommitSpacingUs) << "tick " << tick;
      }
      pacing.Committed(now);
      last = now;
      held = 0;
    } else {
      EXPECT_GT(pacing.DueUs(now), next) << "tick " << tick << ": a wake of its own before the next tick";
      EXPECT_LE(++held, 2) << "tick " << tick;
    }
  }
}

// A change held back when no tick follows (the snow held, the pattern's
// last flake) is due two spacings after it was held, when it may go; no
// commit goes sooner than one spacing after the last; the first of all
// goes at once.
TEST(CommitPacing, AHeldChangeIsDueTwoSpacingsAfterItWasHeld) {
  CommitPacing pacing;
  ASSERT_TRUE(pacing.MayCommit(500, true)) << "the first commit";
  pacing.Committed(500);
  EXPECT_EQ(pacing.DueUs(10000), 10000 + 2 * kSnowfallCommitSpacingUs) << "not held yet";
  ASSERT_FALSE(pacing.MayCommit(10000, true));
  const std::uint64_t due = 10000 + 2 * kSnowfallCommitSpacingUs;
  EXPECT_EQ(pacing.DueUs(20000), due) << "held since the first no";
  EXPECT_FALSE(pacing.MayCommit(500 + kSnowfallCommitSpacingUs - 1, true));
  EXPECT_TRUE(pacing.MayCommit(due, true));
  pacing.Committed(due);
  EXPECT_EQ(pacing.DueUs(due + 5), due + 5 + 2 * kSnowfallCommitSpacingUs) << "the hold ends with the commit";
  EXPECT_FALSE(pacing.MayCommit(due + 1, true)) << "the spacing counts from the new commit";
  EXPECT_TRUE(pacing.MayCommit(due + 1, false)) << "but not for a strip";
}

}  // namespace
}  // namespace ollindra::wayland
