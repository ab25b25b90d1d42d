// Nothing drawn while no one can see the desktop: with every display off or
// the session away the saver's timers stop, and when it is seen again the
// snow goes on from where it stood, the same pictures in the same order as
// a run that was never interrupted (later by the time it was unseen, plus
// the part of a timer interval that had passed when it stopped: a timer
// counts its interval afresh when it starts again).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

// A small screen and a fast grid, so patterns end and wipes run within
// seconds.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
const std::map<std::string, std::uint32_t> kQuick{{"Size", 0}, {"Fast", 50}};

std::uint64_t Fingerprint(const std::vector<Argb>& pixels) {
  std::uint64_t h = 1469598103934665603ull;
  for (const Argb p : pixels) {
    h ^= p;
    h *= 1099511628211ull;
  }
  return h;
}

// Runs the saver, noting every picture the screen shows (each one that
// differs from the last, after each event), with `pause` run once `ready`
// holds.
struct Recorder {
  SaverRig rig{kWidth, kHeight};
  std::vector<std::uint64_t> pictures;

  Recorder() {
    rig.StoreSettings(kQuick);
    rig.desk.afterEvent = [this] { Note(); };
    rig.Start();
    Note();
  }
  ~Recorder() { rig.desk.afterEvent = nullptr; }
  void Note() {
    const std::uint64_t now = Fingerprint(rig.desk.Screenshot());
    if (pictures.empty() || pictures.back() != now) pictures.push_back(now);
  }
};

// How a case finds its moment to go unseen, and how it goes unseen.
struct UnseenCase {
  const char* name;
  bool midWipe;      // false: in the middle of a pattern
  bool bySession;    // false: every display off
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const UnseenCase& c, std::ostream* os) { *os << c.name; }

class WhileUnseen : public ::testing::TestWithParam<UnseenCase> {};

TEST_P(WhileUnseen, NothingIsDrawnAndTheSnowGoesOnWhereItStood) {
  const UnseenCase& c = GetParam();
  constexpr std::uint64_t kOffMs = 7000;
  constexpr std::uint64_t kRunMs = 12000;

  Recorder plain;
  plain.rig.desk.AdvanceMs(kRunMs + kOffMs);

  Recorder paused;
  sim::SimDesktop& desk = paused.rig.desk;
  if (c.midWipe) {
    ASSERT_TRUE(desk.AdvanceUntil([&] { return paused.rig.Saver().Monitors().Wiping(); }, kRunMs));
    desk.AdvanceMs(100);
    ASSERT_TRUE(paused.rig.Saver().Monitors().Wiping());
  } else {
    desk.AdvanceMs(1500);
    ASSERT_FALSE(paused.rig.Saver().Monitors().Wiping());
  }
  const std::uint64_t offAt = desk.NowMs();
  const std::vector<Argb> before = desk.Screenshot();
  const std::size_t picturesBefore = paused.pictures.size();

  if (c.bySession)
    desk.SetSessionHere(false);
  else
    desk.SetDisplaysOn(false);
  EXPECT_EQ(desk.EnabledTimers(), 0);
  desk.AdvanceMs(kOffMs);
  EXPECT_EQ(desk.TicksUnseen(), 0);
  EXPECT_EQ(desk.DrawsUnseen(), 0);
  EXPECT_EQ(desk.Screenshot(), before);
  EXPECT_EQ(paused.pictures.size(), picturesBefore);
  if (c.bySession)
    desk.SetSessionHere(true);
  else
    desk.SetDisplaysOn(true);
  EXPECT_GT(desk.EnabledTimers(), 0);
  desk.AdvanceMs(kRunMs + kOffMs - offAt);

  // The same pictures in the same order: the interrupted run, shorter by
  // the time it was unseen, shows the uninterrupted run's first ones.
  ASSERT_GT(paused.pictures.size(), picturesBefore + 50);
  ASSERT_LE(paused.pictures.size(), plain.pictures.size());
  const std::vector<std::uint64_t> head(plain.pictures.begin(),
                                        plain.pictures.begin() + static_cast<std::ptrdiff_t>(paused.pictures.size()));
  EXPECT_EQ(paused.pictures, head);
  EXPECT_EQ(desk.DrawsUnseen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WhileUnseen,
                         ::testing::Values(UnseenCase{"DisplayOffMidPattern", false, false},
                                           UnseenCase{"DisplayOffMidWipe", true, false},
                                           UnseenCase{"SessionAwayMidPattern", false, true},
                                           UnseenCase{"SessionAwayMidWipe", true, true}),
                         [](const ::testing::TestParamInfo<UnseenCase>& info) { return std::string(info.param.name); });

// Seen again only when both hold: a display on and the session here.
TEST(WhileUnseen, SeenOnlyWithADisplayOnAndTheSessionHere) {
  SaverRig rig(kWidth, kHeight);
  rig.StoreSettings(kQuick);
  rig.Start();
  rig.desk.SetDisplaysOn(false);
  rig.desk.SetSessionHere(false);
  rig.desk.SetDisplaysOn(true);
  EXPECT_FALSE(rig.Saver().Seen());
  EXPECT_EQ(rig.desk.EnabledTimers(), 0);
  rig.desk.SetSessionHere(true);
  EXPECT_TRUE(rig.Saver().Seen());
  EXPECT_EQ(rig.desk.EnabledTimers(), 1);
}

// A key pressed while unseen is handled as ever (the exit is refused and a
// wipe laid out), but the wipe starts moving only once the desktop is seen;
// the second key then ends the saver.
TEST(WhileUnseen, AKeyIsHandledButTheWipeWaits) {
  SaverRig rig(kWidth, kHeight);
  rig.StoreSettings(kQuick);
  rig.Start();
  rig.desk.AdvanceMs(1000);
  rig.desk.SetDisplaysOn(false);
  rig.desk.PressKey(Key::Escape);
  EXPECT_TRUE(rig.Saver().Monitors().Wiping());
  EXPECT_TRUE(rig.Saver().ExitPending());
  EXPECT_EQ(rig.desk.EnabledTimers(), 0);
  rig.desk.AdvanceMs(5000);
  EXPECT_EQ(rig.desk.TicksUnseen(), 0);
  EXPECT_TRUE(rig.saver->IsOpen());
  rig.desk.SetDisplaysOn(true);
  rig.RunWipeToEnd();
  EXPECT_TRUE(rig.desk.LoopEnded());
}

}  // namespace
}  // namespace ollindra::testing
