// The wipe strip on the simulated desktop: its steps, its end, several strips
// at once, and what it does to the screen.
#include <gtest/gtest.h>

#include <vector>

#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

bool RowIsDesktop(const SaverRig& rig, int y) {
  const sim::MemoryScreen& screen = const_cast<SaverRig&>(rig).desk.Memory();
  for (int x = 0; x < screen.Width(); ++x)
    if (rig.desk.ScreenshotPixel(x, y) != (screen.DesktopPixel(x, y) | 0xFF000000u)) return false;
  return true;
}

int RowsWithSnow(const SaverRig& rig, int fromRow, int toRow) {
  int rows = 0;
  for (int y = fromRow; y < toRow; ++y) rows += RowIsDesktop(rig, y) ? 0 : 1;
  return rows;
}

struct ExitCase {
  int width, height;
  int steps;    // strip ticks until the program ends
  int lastTop;  // the strip's top at that step
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class RunModeExit : public ::testing::TestWithParam<ExitCase> {};

// One Escape: the screen is wiped from the top down and the program ends on
// the step whose top reaches the screen height, and not before.
TEST_P(RunModeExit, EndsWhenTheStripReachesTheBottom) {
  const ExitCase& c = GetParam();
  SaverRig rig(c.width, c.height);
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(3000);  // some snow first
  if (c.height >= 100) {
    ASSERT_GT(RowsWithSnow(rig, 0, c.height), 0);
  }
  const std::uint64_t pressed = rig.desk.NowMs();

  rig.desk.PressKey(Key::Escape);
  EXPECT_TRUE(rig.Saver().ExitPending());
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  ASSERT_NE(saver.Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_EQ(saver.Monitors().Leader().CurrentStrip()->StepInterval(), 30u);

  rig.desk.AdvanceMs(30u * (c.steps - 1));
  EXPECT_FALSE(rig.desk.LoopEnded());
  ASSERT_NE(saver.Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_EQ(saver.Monitors().Leader().CurrentStrip()->Top(), c.lastTop - 10);
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), std::vector<bool>{true});

  rig.desk.AdvanceMs(30);
  EXPECT_TRUE(rig.desk.LoopEnded());
  EXPECT_FALSE(saver.IsOpen());
  EXPECT_EQ(rig.desk.ClosedAtMs(), pressed + 30u * c.steps);
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false}));
  EXPECT_EQ(RowsWithSnow(rig, 0, c.height), 0);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, RunModeExit,
                         ::testing::Values(ExitCase{1920, 1080, 108, 1080}, ExitCase{1280, 1024, 103, 1030},
                                           ExitCase{640, 5, 1, 10}));

// --- The step on scaled monitors ---------------------------------------------

struct DpiStepCase {
  int dpi;
  int step;  // the strip's height and how far it moves at each tick
};
void PrintTo(const DpiStepCase& c, std::ostream* os) { *os << c.dpi << " DPI"; }

class WipeStepForDpiTest : public ::testing::TestWithParam<DpiStepCase> {};

TEST_P(WipeStepForDpiTest, ScalesTenPixelsByTheDpiRoundingHalvesUp) {
  EXPECT_EQ(WipeStepForDpi(GetParam().dpi), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(Dpis, WipeStepForDpiTest,
                         ::testing::Values(DpiStepCase{96, 10}, DpiStepCase{120, 13}, DpiStepCase{144, 15},
                                           DpiStepCase{168, 18}, DpiStepCase{192, 20}, DpiStepCase{288, 30},
                                           DpiStepCase{72, 8}, DpiStepCase{4, 1}, DpiStepCase{1, 1},
                                           DpiStepCase{0, 10}, DpiStepCase{-192, 10},
                                           DpiStepCase{1 << 30, 1000}));

struct ScaledExitCase {
  int dpi;
  int step;
  int steps;  // strip ticks until the program ends on a 1080-row monitor
};
void PrintTo(const ScaledExitCase& c, std::ostream* os) { *os << c.dpi << " DPI"; }

class ScaledExit : public ::testing::TestWithParam<ScaledExitCase> {};

// The exit wipe on a monitor of that scale: a strip as high as its step,
// moving down by it, and ending once its top reaches 1080, with no snow
// left; so a monitor at 200 % is wiped in half the ticks.
TEST_P(ScaledExit, TheStripStepsByTheMonitorsScale) {
  const ScaledExitCase& c = GetParam();
  SaverRig rig(1920, 1080);
  rig.desk.SetMonitorDpi(0, c.dpi);
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(3000);
  ASSERT_GT(RowsWithSnow(rig, 0, 1080), 0);
  const std::uint64_t pressed = rig.desk.NowMs();
  rig.desk.PressKey(Key::Escape);
  ASSERT_NE(saver.Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_EQ(saver.Monitors().Leader().CurrentStrip()->Step(), c.step);
  const std::vector<sim::SimStripState> strips = rig.desk.Strips();
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ((PixelRect{strips[0].left, strips[0].top, strips[0].width, strips[0].height}),
            (PixelRect{0, 0, 1920, c.step}));

  rig.desk.AdvanceMs(30u * (c.steps - 1));
  ASSERT_FALSE(rig.desk.LoopEnded());
  EXPECT_EQ(saver.Monitors().Leader().CurrentStrip()->Top(), c.step * (c.steps - 1));
  EXPECT_LT(saver.Monitors().Leader().CurrentStrip()->Top(), 1080);
  EXPECT_EQ(rig.desk.Strips().at(0).height, c.step);
  rig.desk.AdvanceMs(30);
  EXPECT_TRUE(rig.desk.LoopEnded());
  EXPECT_EQ(rig.desk.ClosedAtMs(), pressed + 30u * c.steps);
  EXPECT_EQ(RowsWithSnow(rig, 0, 1080), 0);
}

INSTANTIATE_TEST_SUITE_P(Dpis, ScaledExit,
                         ::testing::Values(ScaledExitCase{96, 10, 108}, ScaledExitCase{120, 13, 84},
                                           ScaledExitCase{144, 15, 72}, ScaledExitCase{192, 20, 54}));

// Each monitor's strips step by its own scale; the exit waits for the
// slower wipe.
TEST(ScaledExit, MonitorsOfTwoScalesEachStepByTheirOwn) {
  SaverRig rig({PixelRect{0, 0, 640, 480}, PixelRect{640, 0, 640, 480}});
  rig.desk.SetMonitorDpi(1, 192);
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(1000);
  rig.desk.PressKey(Key::Escape);
  ASSERT_EQ(saver.Monitors().Count(), 2);
  ASSERT_NE(saver.Monitors().At(0).CurrentStrip(), nullptr);
  ASSERT_NE(saver.Monitors().At(1).CurrentStrip(), nullptr);
  EXPECT_EQ(saver.Monitors().At(0).CurrentStrip()->Step(), 10);
  EXPECT_EQ(saver.Monitors().At(1).CurrentStrip()->Step(), 20);
  rig.desk.AdvanceMs(30 * 24);
  EXPECT_EQ(saver.Monitors().At(1).CurrentStrip(), nullptr);  // 480 rows in 24 steps of 20
  ASSERT_NE(saver.Monitors().At(0).CurrentStrip(), nullptr);
  EXPECT_EQ(saver.Monitors().At(0).CurrentStrip()->Top(), 240);
  EXPECT_FALSE(rig.desk.LoopEnded());
  rig.desk.AdvanceMs(30 * 24);
  EXPECT_TRUE(rig.desk.LoopEnded());
}

TEST(RunModeExit, ASecondEscapeDuringTheWipeEndsAtOnce) {
  SaverRig rig(1920, 1080);
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(1000);
  rig.desk.PressKey(Key::Escape);
  rig.desk.AdvanceMs(450);
  EXPECT_FALSE(rig.desk.LoopEnded());
  const int strips = rig.desk.LiveStrips();

  rig.desk.PressKey(Key::Escape);
  EXPECT_TRUE(rig.desk.LoopEnded());
  EXPECT_FALSE(saver.IsOpen());
  EXPECT_EQ(rig.desk.ClosedAtMs(), 1450u);
  EXPECT_EQ(rig.desk.LiveStrips(), strips);  // no new wipe
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false}));

  // Nothing is dispatched once the loop has ended.
  rig.desk.PressKey(Key::Escape);
  rig.desk.AdvanceMs(10000);
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls().size(), 2u);
}

TEST(SettingsModeKeys, EscapeOnTheSaverWindowWipesAndLaysOutAnewWithoutExiting) {
  SaverRig rig(1280, 800);
  SaverWindow& saver = rig.Start();
  rig.Saver().EnterSettingsMode();  // as the settings window does after creating the saver
  rig.desk.AdvanceMs(2000);
  ASSERT_GT(rig.Field().CurRow + rig.Field().CurCol, 0);

  rig.desk.PressKey(Key::Escape);
  EXPECT_FALSE(rig.Saver().ExitPending());
  EXPECT_TRUE(saver.IsOpen());
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_EQ(rig.Field().Phase, 0);  // a new layout
  EXPECT_EQ(rig.Field().CurRow, 0);
  EXPECT_EQ(rig.Field().CurCol, 0);

  ASSERT_TRUE(rig.RunWipeToEnd());
  EXPECT_TRUE(saver.SnowTimer().Enabled());
  EXPECT_FALSE(rig.desk.LoopEnded());
  rig.desk.PressKey(Key::Escape);
  rig.desk.AdvanceMs(20000);
  EXPECT_FALSE(rig.desk.LoopEnded());
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), std::vector<bool>{true});
}

// A wipe as the settings window starts one (interval 15) ends with the snow
// timer on and the strip interval back at 30.
TEST(WipeEnd, WithoutAnExitTheSnowRunsAgain) {
  SaverRig rig(1920, 1080);
  SaverWindow& saver = rig.Start();
  saver.LayOutAndWipe();  // as "UpScreen" does
  EXPECT_EQ(saver.Monitors().Leader().CurrentStrip()->StepInterval(), 15u);

  rig.desk.AdvanceMs(15u * 107);
  EXPECT_NE(saver.Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 15u);
  rig.desk.AdvanceMs(15);
  EXPECT_EQ(saver.Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_TRUE(saver.SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
  EXPECT_FALSE(rig.desk.LoopEnded());
}

// The end actions run once; afterwards nothing of the strip remains, and a
// later wipe starts a fresh strip at the top.
TEST(WipeEnd, RunsOnceAndLeavesNothingBehind) {
  SaverRig rig(800, 600);
  SaverWindow& saver = rig.Start();
  saver.UpScreen(saver.Monitors().At(0));
  EXPECT_EQ(rig.desk.LiveTimers(), 2);
  ASSERT_TRUE(rig.RunWipeToEnd());
  EXPECT_EQ(rig.desk.NowMs(), 60u * 30);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_EQ(rig.desk.LiveTimers(), 1);  // the snow timer alone
  EXPECT_EQ(saver.Monitors().StripCount(), 0);

  // The snow timer was switched on exactly once: the pattern goes on.
  saver.SnowTimer().SetEnabled(false);
  rig.desk.AdvanceMs(5000);
  EXPECT_FALSE(saver.SnowTimer().Enabled());

  saver.UpScreen(saver.Monitors().At(0));
  ASSERT_NE(saver.Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_EQ(saver.Monitors().Leader().CurrentStrip()->Top(), 0);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
}

// Two wipes at once ("UpScreen" pressed twice): the snow stays off until the
// second strip reaches the bottom; the first ends silently.
TEST(WipeEnd, TwoStripsOnlyTheNewerEndsTheWipe) {
  SaverRig rig(1920, 1080);
  SaverWindow& saver = rig.Start();
  auto pressUpScreen = [&] { saver.LayOutAndWipe(); };
  pressUpScreen();
  rig.desk.AdvanceMs(300);
  pressUpScreen();
  EXPECT_EQ(rig.desk.LiveStrips(), 2);
  ASSERT_EQ(rig.desk.Strips().size(), 2u);
  EXPECT_EQ(rig.desk.Strips()[0].top, 200);
  EXPECT_EQ(rig.desk.Strips()[1].top, 0);

  rig.desk.AdvanceMs(108u * 15 - 300);  // the first strip passes the bottom
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 15u);  // no end of wipe yet
  EXPECT_NE(saver.Monitors().Leader().CurrentStrip(), nullptr);

  rig.desk.AdvanceMs(299);
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  rig.desk.AdvanceMs(1);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_TRUE(saver.SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
}

// The strip shows the button face until its first step; after each step it
// shows the band just below it, and every band it has left shows the
// desktop again while the snow further down is untouched.
TEST(WipeScreen, TheBandsLeftBehindAreTheDesktopAgain) {
  SaverRig rig(1280, 1024);
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(6000);
  ASSERT_GT(RowsWithSnow(rig, 300, 1024), 0);

  saver.UpScreen(saver.Monitors().At(0));
  for (int x = 0; x < 1280; x += 97) EXPECT_EQ(rig.desk.ScreenshotPixel(x, 9), sim::kButtonFace);

  rig.desk.AdvanceMs(30u * 25);
  ASSERT_NE(saver.Monitors().Leader().CurrentStrip(), nullptr);
  const int top = saver.Monitors().Leader().CurrentStrip()->Top();
  ASSERT_EQ(top, 250);
  EXPECT_EQ(RowsWithSnow(rig, 0, top), 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(rig.desk.ScreenshotPixel(x, top + y), rig.desk.Memory().Pixel(x, top + 10 + y)) << x << ',' << y;
  EXPECT_GT(RowsWithSnow(rig, top + 10, 1024), 0);

  ASSERT_TRUE(rig.RunWipeToEnd());
  EXPECT_EQ(RowsWithSnow(rig, 0, 1024), 0);
}

}  // namespace
}  // namespace ollindra::testing

namespace ollindra {
namespace {

// A second request to end during the exit wipe ends the saver at once; the
// snow below the strips is repainted away first, so the desktop is left as
// it was before the start, on every monitor.
TEST(ExitWithStripsRunning, LeavesTheScreenAsBeforeTheStart) {
  const std::vector<std::vector<PixelRect>> layouts = {{{0, 0, 320, 240}},
                                                       {{0, 0, 320, 240}, {320, 0, 200, 300}}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.size());
    testing::SaverRig rig(layout);
    rig.StoreSettings({{"Fast", 50}});
    const std::vector<Argb> before = rig.desk.Screenshot();
    rig.Start();
    rig.desk.AdvanceMs(8000);
    rig.desk.PressKey(Key::Escape);
    rig.desk.AdvanceMs(70);
    ASSERT_TRUE(rig.Saver().Monitors().Wiping());
    ASSERT_NE(rig.desk.Screenshot(), before);  // snow below the strips
    rig.desk.PressKey(Key::Escape);
    EXPECT_TRUE(rig.desk.LoopEnded());
    rig.saver.reset();  // the program ends: its strips go
    EXPECT_EQ(rig.desk.Screenshot(), before);
  }
}

}  // namespace
}  // namespace ollindra
