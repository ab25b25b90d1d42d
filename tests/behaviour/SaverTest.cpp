// The saver window on the simulated desktop: start-up, the snow timer, keys
// and the exit, and long runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Patterns.h"
#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

TEST(SaverCreate, FirstRunStoresTheDefaultsAndTellsTheSystemTheSaverRuns) {
  SaverRig rig(1920, 1080);
  SaverWindow& saver = rig.Start();

  EXPECT_EQ(rig.CurrentSettings().Size, 2);
  EXPECT_EQ(rig.CurrentSettings().Algorithm, 12);
  EXPECT_EQ(rig.CurrentSettings().Transparent, 10);
  EXPECT_EQ(rig.CurrentSettings().Fast, 42);
  EXPECT_EQ(rig.CurrentSettings().Color_s, 0);
  EXPECT_FALSE(rig.CurrentSettings().Key_Exit);
  EXPECT_FALSE(rig.CurrentSettings().Rands_Algorithm);
  for (const SettingRow& row : kSettings)
    EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, row.name), row.defaultValue) << row.name;
  EXPECT_TRUE(rig.desk.Errors().shown.empty());

  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), std::vector<bool>{true});
  EXPECT_EQ(saver.SnowTimer().Interval(), 18u);
  EXPECT_TRUE(saver.SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
  EXPECT_FALSE(rig.Saver().ExitPending());
  EXPECT_EQ(rig.Field().GridCols, 28);
  EXPECT_EQ(rig.Field().GridRows, 16);
  // The field draws on its monitor's screen: the primary's, as wide and high.
  EXPECT_EQ(rig.Field().Display, &saver.Monitors().At(0).GetScreen());
  EXPECT_EQ(rig.Field().Display->Width(), rig.desk.GetScreen().Width());
  EXPECT_EQ(rig.Field().Display->Height(), rig.desk.GetScreen().Height());
  ASSERT_NE(rig.Field().FlakeBitmap, nullptr);
  EXPECT_EQ(rig.Field().FlakeBitmap->Width(), 68);
  EXPECT_EQ(rig.Field().FlakeBitmap->Height(), 68);
  EXPECT_TRUE(saver.IsOpen());
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
}

// The drifts and parameters are drawn after the first layout, so a pattern
// that draws drifts of its own (8 does) has them replaced; replaying the
// random sequence in that order gives exactly the saver's values.
TEST(SaverCreate, DriftsAndParametersAreDrawnAfterTheFirstLayout) {
  SaverRig rig(1280, 800);
  rig.StoreSettings({{"Algorithm", 8}});
  rig.Start();

  sim::MemoryScreen screen(1280, 800, [](int, int) { return Argb{0}; });
  Settings settings;
  settings.Size = 2;
  settings.Algorithm = 8;
  SnowField replay;
  replay.Settings = &settings;
  replay.Display = &screen;
  replay.Rng.Seed(kFixedSeed);
  UpGeometry(replay);
  UpAlgorithm(replay);
  const long double driftA = replay.Random(1400) / 100000.0L + 0.004L;
  const long double driftB = replay.Random(1200) / 100000.0L + 0.005L;
  const long double driftC = replay.Random(1000) / 100000.0L + 0.006L;
  const long double paramA = replay.Rng.Fraction(12000);
  const long double paramB = replay.Rng.Fraction(14000);
  const long double paramC = replay.Rng.Fraction(16000);

  EXPECT_EQ(rig.Field().DriftA, driftA);
  EXPECT_EQ(rig.Field().DriftB, driftB);
  EXPECT_EQ(rig.Field().DriftC, driftC);
  EXPECT_EQ(rig.Field().ParamA, paramA);
  EXPECT_EQ(rig.Field().ParamB, paramB);
  EXPECT_EQ(rig.Field().ParamC, paramC);
  EXPECT_GE(rig.Field().DriftA, 0.004L);
  EXPECT_LE(rig.Field().DriftA, 0.01799L);
  EXPECT_GE(rig.Field().DriftB, 0.005L);
  EXPECT_LE(rig.Field().DriftB, 0.01699L);
  EXPECT_GE(rig.Field().DriftC, 0.006L);
  EXPECT_LE(rig.Field().DriftC, 0.01599L);
}

TEST(SaverCreate, TheFirstTickIsPhaseZeroOfTheFirstLayout) {
  SaverRig rig(1920, 1080);
  rig.StoreSettings({{"Algorithm", 1}});
  rig.Start();
  EXPECT_EQ(rig.Field().Phase, 0);
  EXPECT_EQ(rig.Field().CurCol, 0);
  EXPECT_EQ(rig.Field().CurRow, 0);
  EXPECT_EQ(rig.Field().Occupied(0, 0), 0);
  EXPECT_EQ(rig.desk.Memory().DrawCount(), 0);

  ASSERT_TRUE(rig.desk.Step());
  EXPECT_EQ(rig.desk.NowMs(), 18u);
  EXPECT_EQ(rig.Field().Occupied(0, 0), 1);  // only a phase-0 draw marks the cell
  EXPECT_EQ(rig.Field().Phase, 1);
  EXPECT_EQ(rig.desk.Memory().DrawCount(), 1);
}

struct IntervalCase {
  std::uint32_t fast;
  std::uint32_t intervalMs;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << "Fast " << c.fast; }

class SnowTimerFollowsFast : public ::testing::TestWithParam<IntervalCase> {};

// 102 - 2 * Fast, and a stored Fast above 50 runs at 2 ms rather than at a
// zero or negative interval.
TEST_P(SnowTimerFollowsFast, Interval) {
  SaverRig rig(800, 600);
  rig.StoreSettings({{"Fast", GetParam().fast}, {"Algorithm", 1}});
  SaverWindow& saver = rig.Start();
  EXPECT_EQ(saver.SnowTimer().Interval(), GetParam().intervalMs);

  rig.desk.AdvanceMs(GetParam().intervalMs - 1);
  EXPECT_EQ(rig.desk.Memory().DrawCount(), 0);
  rig.desk.AdvanceMs(1);
  EXPECT_EQ(rig.desk.Memory().DrawCount(), 1);
  rig.desk.AdvanceMs(GetParam().intervalMs * 9);
  EXPECT_EQ(rig.desk.Memory().DrawCount(), 10);
}

INSTANTIATE_TEST_SUITE_P(Fast, SnowTimerFollowsFast,
                         ::testing::Values(IntervalCase{0, 102}, IntervalCase{50, 2}, IntervalCase{42, 18},
                                           IntervalCase{51, 2}, IntervalCase{255, 2}, IntervalCase{300, 14}));

struct KeyCase {
  bool keyExit;
  Key key;
  bool startsExit;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << (c.key == Key::Escape ? "Escape" : "another key") << (c.keyExit ? " with Key_Exit" : "");
}

class ExitKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ExitKeys, OnlyEscapeUnlessAnyKeyExits) {
  SaverRig rig(640, 480);
  rig.StoreSettings({{"Key_Exit", GetParam().keyExit ? 1u : 0u}});
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(500);

  rig.desk.PressKey(GetParam().key);
  EXPECT_EQ(rig.Saver().ExitPending(), GetParam().startsExit);
  EXPECT_EQ(rig.desk.LiveStrips(), GetParam().startsExit ? 1 : 0);
  EXPECT_EQ(saver.SnowTimer().Enabled(), !GetParam().startsExit);
  EXPECT_TRUE(saver.IsOpen());  // the first request is always refused

  rig.desk.AdvanceMs(5000);
  EXPECT_EQ(rig.desk.LoopEnded(), GetParam().startsExit);
}

INSTANTIATE_TEST_SUITE_P(Keys, ExitKeys,
                         ::testing::Values(KeyCase{false, Key::Escape, true}, KeyCase{false, Key::Other, false},
                                           KeyCase{true, Key::Other, true}, KeyCase{true, Key::Escape, true}));

TEST(SaverExit, TheSystemCloseCommandTakesTheSamePathAsAKey) {
  SaverRig rig(640, 480);
  SaverWindow& saver = rig.Start();
  rig.desk.RequestClose();
  EXPECT_TRUE(saver.IsOpen());
  EXPECT_TRUE(rig.Saver().ExitPending());
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  rig.desk.AdvanceMs(48 * 30);
  EXPECT_TRUE(rig.desk.LoopEnded());
  EXPECT_EQ(rig.desk.ClosedAtMs(), 48u * 30);
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false}));
}

// A request while a wipe of a completed pattern runs is turned into a new
// wipe; that one ends the saver, the older strip ends silently.
TEST(SaverExit, ARequestDuringAPatternWipeIsNeverLost) {
  SaverRig rig(640, 480);
  SaverWindow& saver = rig.Start();
  saver.UpScreen(saver.Monitors().At(0));  // as a completed pattern does
  rig.desk.AdvanceMs(300);
  rig.desk.PressKey(Key::Escape);
  EXPECT_EQ(rig.desk.LiveStrips(), 2);
  EXPECT_TRUE(rig.Saver().ExitPending());

  rig.desk.AdvanceMs(48 * 30 - 300);  // the first strip passes the bottom
  EXPECT_FALSE(rig.desk.LoopEnded());
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  rig.desk.AdvanceMs(300);
  EXPECT_TRUE(rig.desk.LoopEnded());
  EXPECT_EQ(rig.desk.ClosedAtMs(), 300u + 48 * 30);
}

TEST(SaverErrors, AStoredStringIsReportedAndTheSaverStillRuns) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {Case{"ab", "Invalid data type for 'Fast'"}, Case{"abcd", "Failed to get data for 'Fast'"}}) {
    SCOPED_TRACE(c.text);
    SaverRig rig(800, 600);
    rig.StoreSettings();
    rig.desk.Reg().SetString(kSettingsKeyPath, "Fast", c.text);
    SaverWindow& saver = rig.Start();
    EXPECT_EQ(rig.desk.Errors().shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(saver.IsOpen());
    EXPECT_TRUE(saver.SnowTimer().Enabled());
    EXPECT_EQ(saver.SnowTimer().Interval(), SnowTimerInterval(rig.CurrentSettings().Fast));
    rig.desk.AdvanceMs(1000);
    EXPECT_GT(rig.desk.Memory().DrawCount(), 0);
  }
}

// Flakes composite by their alpha: five draws of the same sprite at the same
// place build a translucent pixel up step by step.
TEST(SaverScreen, AFlakeBuildsUpOverFiveDraws) {
  SaverRig rig(1920, 1080);
  rig.StoreSettings({{"Algorithm", 1}, {"Transparent", 5}});
  rig.Start();
  ASSERT_TRUE(rig.desk.Step());

  const auto* bitmap = dynamic_cast<const sim::MemoryBitmap*>(rig.Field().FlakeBitmap.get());
  ASSERT_NE(bitmap, nullptr);
  int px = -1, py = -1;
  for (int y = 0; y < bitmap->Height() && px < 0; ++y)
    for (int x = 0; x < bitmap->Width() && px < 0; ++x) {
      const int a = static_cast<int>(bitmap->Pixel(x, y) >> 24);
      if (a >= 20 && a <= 200) {
        px = x;
        py = y;
      }
    }
  ASSERT_GE(px, 0) << "no translucent pixel in the sprite";
  const Argb s = bitmap->Pixel(px, py);
  const int a = static_cast<int>(s >> 24);
  const int sx = rig.Field().TargetX(0, 0) + px, sy = rig.Field().TargetY(0, 0) + py;

  const sim::MemoryScreen& screen = rig.desk.Memory();
  Argb expected = screen.DesktopPixel(sx, sy) | 0xFF000000u;
  std::vector<Argb> seen;
  for (int draw = 1; draw <= 5; ++draw) {
    if (draw > 1) {
      ASSERT_TRUE(rig.desk.Step());
    }
    expected = MakeArgb(255, sim::BlendChannel((s >> 16) & 0xFF, (expected >> 16) & 0xFF, a),
                        sim::BlendChannel((s >> 8) & 0xFF, (expected >> 8) & 0xFF, a),
                        sim::BlendChannel(s & 0xFF, expected & 0xFF, a));
    EXPECT_EQ(screen.Pixel(sx, sy), expected) << "draw " << draw;
    seen.push_back(screen.Pixel(sx, sy));
  }
  EXPECT_NE(seen.front(), seen.back());
  EXPECT_EQ(rig.Field().CurCol, 1);  // the cursor moved on after the fifth
}

// Stored settings and screens that no settings window would offer still
// give a running saver: no crash, no index outside a grid. A pattern past
// the last is pulled to the last at the load, so it snows.
struct OddCase {
  const char* name;
  int width, height;
  std::map<std::string, std::uint32_t> settings;
  bool draws;
};
void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }

class OddInput : public ::testing::TestWithParam<OddCase> {};

TEST_P(OddInput, TheSaverRunsAndWipes) {
  const OddCase& c = GetParam();
  SaverRig rig(c.width, c.height);
  rig.StoreSettings(c.settings);
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(20000);
  EXPECT_TRUE(saver.IsOpen());
  EXPECT_EQ(rig.desk.Memory().DrawCount() > 0, c.draws);
  EXPECT_GE(rig.Field().Phase, 0);
  EXPECT_LE(rig.Field().Phase, 4);

  rig.desk.PressKey(Key::Escape);
  rig.desk.AdvanceMs(60000);
  EXPECT_TRUE(rig.desk.LoopEnded());
}

INSTANTIATE_TEST_SUITE_P(
    Stored, OddInput,
    ::testing::Values(OddCase{"Algorithm13", 640, 480, {{"Algorithm", 13}}, true},
                      OddCase{"Algorithm255", 640, 480, {{"Algorithm", 255}, {"Fast", 50}}, true},
                      OddCase{"Size30", 60, 40, {{"Size", 30}, {"Algorithm", 1}}, true},
                      OddCase{"Size255", 60, 40, {{"Size", 255}, {"Algorithm", 3}}, true},
                      OddCase{"Transparent0", 640, 480, {{"Transparent", 0}, {"Algorithm", 0}}, true},
                      OddCase{"Colour200", 640, 480, {{"Color_s", 200}, {"Transparent", 200}}, true},
                      OddCase{"OnePixel", 1, 1, {{"Algorithm", 0}, {"Fast", 50}}, true},
                      OddCase{"Narrow", 20, 900, {{"Algorithm", 2}, {"Fast", 50}}, true},
                      OddCase{"Flat", 1500, 3, {{"Algorithm", 11}, {"Fast", 50}}, true}),
    [](const ::testing::TestParamInfo<OddCase>& info) { return std::string(info.param.name); });

// Ten minutes of saver with a random pattern at every layout: patterns
// complete, each is wiped, and nothing piles up.
TEST(SaverLongRun, TenMinutesOfRandomPatterns) {
  SaverRig rig(320, 180);
  rig.StoreSettings({{"Rands_Algorithm", 1}});
  SaverWindow& saver = rig.Start();

  int wipes = 0, mostStrips = 0;
  bool wiping = false;
  std::vector<int> patterns(13, 0);
  rig.desk.afterEvent = [&] {
    const bool now = saver.Monitors().Leader().CurrentStrip() != nullptr;
    if (now && !wiping) {
      ++wipes;
      ++patterns.at(rig.CurrentSettings().Algorithm);
    }
    wiping = now;
    mostStrips = std::max(mostStrips, rig.desk.LiveStrips());
  };
  rig.desk.AdvanceMs(10 * 60 * 1000);

  EXPECT_EQ(rig.desk.NowMs(), 600000u);
  EXPECT_TRUE(saver.IsOpen());
  EXPECT_GE(wipes, 10);
  EXPECT_EQ(mostStrips, 1);
  EXPECT_GE(std::count_if(patterns.begin(), patterns.end(), [](int n) { return n > 0; }), 4);
  for (int p = 10; p <= 12; ++p) EXPECT_EQ(patterns[p], 0) << "pattern " << p;
  EXPECT_EQ(rig.desk.LiveTimers(), saver.Monitors().Leader().CurrentStrip() ? 2 : 1);
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), std::vector<bool>{true});
  EXPECT_TRUE(rig.desk.Errors().shown.empty());
}

}  // namespace
}  // namespace ollindra::testing
