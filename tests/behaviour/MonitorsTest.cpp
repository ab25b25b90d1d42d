// Several monitors on the simulated desktop: a snow field per monitor, each
// inside its own rectangle; the primary's exactly as with one monitor; the
// exit wipe over every monitor; monitors added and removed while running;
// the settings window over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backdrop/Backdrop.h"
#include "platform/sim/SimControls.h"
#include "saver/MonitorSnow.h"
#include "settingswindow/SettingsWindow.h"
#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

using Layout = std::vector<PixelRect>;

// 1024 x 768 left of the primary, its top 100 pixels higher.
const Layout kLeftHigher{{0, 0, 1280, 800}, {-1024, -100, 1024, 768}};
// A monitor left and lower, and one taller than wide reaching above.
const Layout kThree{{0, 0, 1280, 1024}, {-800, 200, 800, 600}, {1280, -300, 768, 1366}};
// Right below the primary, where the primary's last grid row falls: 1080
// rows at Size 2 give 16 rows of 68-pixel cells, and row 16 starts at 1080.
const Layout kBelow{{0, 0, 1920, 1080}, {0, 1080, 1280, 1024}};

// A grid of fresh flakes (pattern 1) at 2 ms a tick: on every monitor of
// these layouts the first pattern lasts beyond 4.7 s, and by then the
// primary of kBelow has drawn part of its row 16.
const std::map<std::string, std::uint32_t> kGridFast{{"Algorithm", 1}, {"Fast", 50}};
constexpr std::uint64_t kBeforeAnyWipeMs = 4700;

bool ShowsDesktop(const sim::SimDesktop& desk, int x, int y) {
  return desk.ScreenshotPixel(x, y) == (desk.Memory().DesktopPixel(x, y) | 0xFF000000u);
}

// Pixels of the monitor that differ from its desktop picture.
long CoveredPixels(const sim::SimDesktop& desk, const PixelRect& m) {
  long covered = 0;
  for (int y = m.top; y < m.top + m.height; ++y)
    for (int x = m.left; x < m.left + m.width; ++x) covered += ShowsDesktop(desk, x, y) ? 0 : 1;
  return covered;
}

// Pixels of the screen outside every monitor that are not the plain colour.
long StrayPixels(const sim::SimDesktop& desk) {
  const PixelRect box = desk.VirtualScreen();
  long stray = 0;
  for (int y = box.top; y < box.top + box.height; ++y)
    for (int x = box.left; x < box.left + box.width; ++x)
      if (!desk.OnMonitor(x, y) && desk.ScreenshotPixel(x, y) != sim::kOutsideMonitors) ++stray;
  return stray;
}

// Pixels of monitor m of `desk` that differ from the same pixel of `alone`,
// a desktop of that monitor alone.
long Differences(const sim::SimDesktop& desk, const PixelRect& m, const sim::SimDesktop& alone) {
  long differ = 0;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      differ += desk.ScreenshotPixel(m.left + x, m.top + y) == alone.ScreenshotPixel(x, y) ? 0 : 1;
  return differ;
}

struct LayoutCase {
  const char* name;
  Layout monitors;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class EveryMonitor : public ::testing::TestWithParam<LayoutCase> {};

// Each monitor shows exactly what a saver on that monitor alone shows, given
// that monitor's random stream and the ticks its field sat out to keep its
// phase-0 ticks apart from the others': its field is laid out from its own
// size, draws at its own place, and nothing of another field reaches it
// (kBelow: the primary's row 16 stays off the monitor below). Outside the
// monitors nothing is drawn.
TEST_P(EveryMonitor, ShowsWhatASaverOfItsOwnShows) {
  const Layout& layout = GetParam().monitors;
  SaverRig rig(layout);
  rig.StoreSettings(kGridFast);
  SaverWindow& saver = rig.Start();
  ASSERT_EQ(saver.Monitors().Count(), static_cast<int>(layout.size()));
  bool wiped = false;
  rig.desk.afterEvent = [&] { wiped = wiped || saver.Monitors().Wiping(); };
  rig.desk.AdvanceMs(kBeforeAnyWipeMs);
  rig.desk.afterEvent = nullptr;
  ASSERT_FALSE(wiped) << "a pattern completed too early for this test";
  EXPECT_EQ(StrayPixels(rig.desk), 0);

  for (int i = 0; i < saver.Monitors().Count(); ++i) {
    const PixelRect& m = layout[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(saver.Monitors().At(i).Left(), m.left);
    EXPECT_EQ(saver.Monitors().At(i).Top(), m.top);
    SaverRig alone(m.width, m.height, i == 0 ? kFixedSeed : MonitorStreamSeed(kFixedSeed, i));
    alone.StoreSettings(kGridFast);
    alone.Start();
    const int waited = saver.Monitors().At(i).WaitedTicks();
    EXPECT_EQ(waited > 0, i > 0);  // the fields all start on a phase-0 tick
    alone.desk.AdvanceMs(kBeforeAnyWipeMs - 2u * waited);
    const SnowField& f = saver.Monitors().At(i).Field();
    EXPECT_EQ(f.GridCols, alone.Field().GridCols);
    EXPECT_EQ(f.GridRows, alone.Field().GridRows);
    EXPECT_EQ(f.CellSize, alone.Field().CellSize);
    EXPECT_EQ(f.ParamA, alone.Field().ParamA);
    EXPECT_GT(CoveredPixels(rig.desk, m), 10000);
    EXPECT_EQ(Differences(rig.desk, m, alone.desk), 0);
  }
  // The streams differ: no two fields drew the same parameters.
  for (int i = 1; i < saver.Monitors().Count(); ++i)
    EXPECT_NE(saver.Monitors().At(i).Field().ParamA, rig.Field().ParamA);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryMonitor,
                         ::testing::Values(LayoutCase{"LeftHigher", kLeftHigher}, LayoutCase{"Three", kThree},
                                           LayoutCase{"Below", kBelow}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Two equal monitors start in step; the second field sits out one tick and
// from then on no tick carries the phase-0 work of both. The primary never
// waits.
TEST(PhaseZeroTicks, TheFieldsKeepThemApart) {
  SaverRig rig(Layout{{0, 0, 1280, 800}, {1280, 0, 1280, 800}});
  rig.StoreSettings(kGridFast);
  SaverWindow& saver = rig.Start();
  SnowField& second = saver.Monitors().At(1).Field();
  int ticks = 0, both = 0, primaryOnes = 0, secondOnes = 0;
  int primaryBefore = 0, secondBefore = 0;
  rig.desk.afterEvent = [&] {
    // A field made its phase-0 tick when it left phase 0.
    const bool primary = primaryBefore == 0 && rig.Field().Phase != 0;
    const bool other = secondBefore == 0 && second.Phase != 0;
    ++ticks;
    both += primary && other ? 1 : 0;
    primaryOnes += primary ? 1 : 0;
    secondOnes += other ? 1 : 0;
    primaryBefore = rig.Field().Phase;
    secondBefore = second.Phase;
  };
  rig.desk.AdvanceMs(4000);
  rig.desk.afterEvent = nullptr;
  ASSERT_FALSE(saver.Monitors().Wiping());
  EXPECT_EQ(ticks, 2000);
  EXPECT_EQ(both, 0);
  EXPECT_EQ(primaryOnes, 400);
  EXPECT_EQ(secondOnes, 400);
  EXPECT_EQ(saver.Monitors().At(1).WaitedTicks(), 1);
  EXPECT_EQ(saver.Monitors().At(0).WaitedTicks(), 0);
}

// Half a minute of random patterns with wipes: the primary of three monitors
// goes exactly as the one monitor of a single-monitor desktop, tick for
// tick, whatever the others do (they complete and wipe at other moments).
TEST(PrimaryMonitor, RunsAsTheOnlyMonitorWould) {
  const std::map<std::string, std::uint32_t> settings{{"Rands_Algorithm", 1}, {"Fast", 50}, {"Size", 14}};
  SaverRig rig(kThree);
  rig.StoreSettings(settings);
  SaverWindow& saver = rig.Start();
  const PixelRect& primary = kThree.front();
  SaverRig alone(primary.width, primary.height);
  alone.StoreSettings(settings);
  SaverWindow& single = alone.Start();

  // Wipes started on each monitor: changes of its current strip to a new one.
  std::vector<int> wipes(kThree.size(), 0);
  std::vector<const WipeStrip*> current(kThree.size(), nullptr);
  rig.desk.afterEvent = [&] {
    for (int i = 0; i < saver.Monitors().Count(); ++i) {
      const WipeStrip* now = saver.Monitors().At(i).CurrentStrip();
      if (now && now != current[i]) ++wipes[i];
      current[i] = now;
    }
  };
  for (int second = 1; second <= 30; ++second) {
    rig.desk.AdvanceMs(1000);
    alone.desk.AdvanceMs(1000);
    SCOPED_TRACE(second);
    ASSERT_EQ(rig.CurrentSettings().Algorithm, alone.CurrentSettings().Algorithm);
    ASSERT_EQ(rig.Field().Phase, alone.Field().Phase);
    ASSERT_EQ(rig.Field().CurRow, alone.Field().CurRow);
    ASSERT_EQ(rig.Field().CurCol, alone.Field().CurCol);
    ASSERT_EQ(rig.Field().ParamA, alone.Field().ParamA);
    ASSERT_EQ(saver.SnowTimer().Enabled(), single.SnowTimer().Enabled());
    ASSERT_EQ(saver.Monitors().Leader().CurrentStrip() ? saver.Monitors().Leader().CurrentStrip()->Top() : -1,
              single.Monitors().Leader().CurrentStrip() ? single.Monitors().Leader().CurrentStrip()->Top() : -1);
    ASSERT_EQ(Differences(rig.desk, primary, alone.desk), 0);
  }
  rig.desk.afterEvent = nullptr;
  for (std::size_t i = 0; i < wipes.size(); ++i) EXPECT_GE(wipes[i], 2) << i;
  EXPECT_NE(wipes[1], wipes[0]);  // the others wipe at moments of their own
}

// One Escape: a strip at the top of every monitor at once, each as wide as
// its monitor; the saver ends when the strip of the tallest monitor (1366
// rows, 137 steps) reaches its bottom, and then every monitor shows what it
// showed before the saver started.
TEST(MonitorsExit, EveryMonitorIsWipedAndTheLastStripEndsTheSaver) {
  SaverRig rig(kThree);
  rig.StoreSettings({{"Fast", 50}});
  const std::vector<Argb> before = rig.desk.Screenshot();
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(1500);
  ASSERT_FALSE(saver.Monitors().Wiping());
  for (const PixelRect& m : kThree) ASSERT_GT(CoveredPixels(rig.desk, m), 0);

  const std::uint64_t pressed = rig.desk.NowMs();
  rig.desk.PressKey(Key::Escape);
  EXPECT_TRUE(rig.Saver().ExitPending());
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  const std::vector<sim::SimStripState> strips = rig.desk.Strips();
  ASSERT_EQ(strips.size(), kThree.size());
  for (std::size_t i = 0; i < kThree.size(); ++i) {
    EXPECT_EQ(strips[i].left, kThree[i].left);
    EXPECT_EQ(strips[i].top, kThree[i].top);
    EXPECT_EQ(strips[i].width, kThree[i].width);
    EXPECT_EQ(strips[i].height, 10);
    EXPECT_TRUE(strips[i].shown);
  }

  // The primary's strip (103 steps) ends first and does not end the saver.
  rig.desk.AdvanceMs(30u * 103);
  EXPECT_EQ(saver.Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_TRUE(saver.IsOpen());
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  rig.desk.AdvanceMs(30u * (137 - 103) - 1);
  EXPECT_TRUE(saver.IsOpen());
  rig.desk.AdvanceMs(1);
  EXPECT_TRUE(rig.desk.LoopEnded());
  EXPECT_EQ(rig.desk.ClosedAtMs(), pressed + 30u * 137);
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false}));
  rig.desk.AdvanceMs(100);  // the strips' releases
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_TRUE(rig.desk.Screenshot() == before);
}

// A second Escape during the exit wipe ends the saver at once, whichever
// monitor's strip is still running.
TEST(MonitorsExit, ASecondEscapeEndsAtOnce) {
  SaverRig rig(kLeftHigher);
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(1000);
  rig.desk.PressKey(Key::Escape);
  rig.desk.AdvanceMs(900);
  EXPECT_EQ(rig.desk.LiveStrips(), 2);
  rig.desk.PressKey(Key::Escape);
  EXPECT_TRUE(rig.desk.LoopEnded());
  EXPECT_FALSE(saver.IsOpen());
  EXPECT_EQ(rig.desk.ClosedAtMs(), 1900u);
}

// A monitor removed, then the primary resized and two added (one at negative
// coordinates), while the saver runs: the fields follow the set, each monitor
// is wiped and snows again inside its own rectangle only, and the drawing
// objects of the fields that went are gone.
TEST(DisplayChange, FieldsFollowTheMonitorsAddedAndRemoved) {
  SaverRig rig(kLeftHigher);
  rig.StoreSettings({{"Fast", 50}, {"Size", 10}, {"Algorithm", 1}});
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(1000);
  ASSERT_EQ(saver.Monitors().Count(), 2);
  ASSERT_FALSE(saver.Monitors().Wiping());
  EXPECT_EQ(rig.desk.Memory().LiveBitmaps(), 2);

  rig.desk.SetMonitors({{0, 0, 1280, 800}});
  EXPECT_EQ(saver.Monitors().Count(), 1);
  EXPECT_EQ(rig.desk.Memory().LiveBitmaps(), 1);
  EXPECT_EQ(rig.desk.Memory().LiveGraphics(), 1);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);  // the primary's wipe
  EXPECT_FALSE(saver.SnowTimer().Enabled());
  ASSERT_TRUE(rig.RunWipeToEnd());
  EXPECT_TRUE(saver.SnowTimer().Enabled());
  rig.desk.AdvanceMs(1000);
  EXPECT_GT(CoveredPixels(rig.desk, {0, 0, 1280, 800}), 0);

  const Layout grown{{0, 0, 1600, 900}, {-1024, -100, 1024, 768}, {1600, 0, 600, 1000}};
  rig.desk.SetMonitors(grown);
  ASSERT_EQ(saver.Monitors().Count(), 3);
  EXPECT_EQ(rig.Field().GridCols, 20);
  EXPECT_EQ(rig.Field().GridRows, 11);  // round(900 * 20 / 1600) = round(11.25)
  EXPECT_EQ(rig.Field().CellSize, 80);
  EXPECT_EQ(saver.Monitors().At(2).Field().CellSize, 30);
  EXPECT_EQ(rig.desk.Strips().size(), 3u);
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return !saver.Monitors().Wiping(); }, 60000));
  rig.desk.AdvanceMs(500);
  EXPECT_EQ(StrayPixels(rig.desk), 0);
  for (const PixelRect& m : grown) EXPECT_GT(CoveredPixels(rig.desk, m), 0);
  EXPECT_EQ(rig.desk.Memory().LiveBitmaps(), 3);
  EXPECT_EQ(rig.desk.Memory().LiveGraphics(), 3);

  rig.desk.PressKey(Key::Escape);
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 60000));
  rig.desk.AdvanceMs(100);
  EXPECT_EQ(StrayPixels(rig.desk), 0);
  for (const PixelRect& m : grown) EXPECT_EQ(CoveredPixels(rig.desk, m), 0);
}

// A change no display-change message announces (as with a monitor switched
// off outside Wine) is found by the slow check within its 2 s: the second
// monitor's field goes, and after the wipe the remaining monitor shows its
// own snow inside its own rectangle. A check that finds the same monitors
// changes nothing.
TEST(DisplayChange, AChangeNoMessageAnnouncesIsFoundWithinSeconds) {
  SaverRig rig(kLeftHigher);
  rig.StoreSettings({{"Fast", 50}, {"Size", 10}, {"Algorithm", 1}});
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(4100);  // two checks passed with the monitors unchanged
  ASSERT_EQ(saver.Monitors().Count(), 2);

  rig.desk.SetMonitorsUnannounced({{0, 0, 1280, 800}});
  EXPECT_EQ(saver.Monitors().Count(), 2);
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return saver.Monitors().Count() == 1; }, 2000));
  EXPECT_EQ(rig.desk.NowMs(), 6000u);
  EXPECT_EQ(rig.desk.Memory().LiveGraphics(), 1);
  ASSERT_TRUE(rig.RunWipeToEnd());
  rig.desk.AdvanceMs(1000);
  EXPECT_GT(CoveredPixels(rig.desk, {0, 0, 1280, 800}), 0);
  EXPECT_EQ(StrayPixels(rig.desk), 0);

  // Back again, unannounced: both monitors snow again.
  rig.desk.SetMonitorsUnannounced(kLeftHigher);
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return saver.Monitors().Count() == 2; }, 2000));
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return !saver.Monitors().Wiping(); }, 60000));
  rig.desk.AdvanceMs(1000);
  for (const PixelRect& m : kLeftHigher) EXPECT_GT(CoveredPixels(rig.desk, m), 0);
  EXPECT_EQ(StrayPixels(rig.desk), 0);
}

// A change while the exit wipe runs: the exit goes on over the new set.
TEST(DisplayChange, DuringTheExitWipeTheSaverStillEnds) {
  SaverRig rig(kThree);
  SaverWindow& saver = rig.Start();
  rig.desk.AdvanceMs(500);
  rig.desk.PressKey(Key::Escape);
  rig.desk.AdvanceMs(600);
  rig.desk.SetMonitors(kLeftHigher);
  EXPECT_EQ(saver.Monitors().Count(), 2);
  EXPECT_TRUE(rig.Saver().ExitPending());
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 60000));
  EXPECT_EQ(rig.desk.ClosedAtMs(), 1100u + 30u * 80);  // the primary's 800 rows now
  rig.desk.AdvanceMs(100);
  for (const PixelRect& m : kLeftHigher) EXPECT_EQ(CoveredPixels(rig.desk, m), 0);
}

// The settings window over several monitors: a new Size reaches every field,
// and "UpScreen" wipes every monitor.
TEST(MonitorsSettings, ChangesReachEveryField) {
  SettingsRig rig(kThree);
  rig.StoreSettings();
  rig.Start();
  SaverWindow& saver = rig.Saver();
  ASSERT_EQ(saver.Monitors().Count(), 3);
  rig.desk.AdvanceMs(500);

  rig.Slider(kSizeSetting).Scroll(12);
  for (int i = 0; i < saver.Monitors().Count(); ++i) {
    EXPECT_EQ(saver.Monitors().At(i).Field().Settings->Size, 12) << i;
    EXPECT_EQ(saver.Monitors().At(i).Field().GridCols, 18) << i;
    ASSERT_NE(saver.Monitors().At(i).CurrentStrip(), nullptr) << i;
    EXPECT_EQ(saver.Monitors().At(i).CurrentStrip()->StepInterval(), 15u);
  }
  EXPECT_EQ(saver.Monitors().At(2).Field().CellSize, 768 / 18);

  rig.Slider(kColorSetting).Scroll(4);
  for (int i = 0; i < saver.Monitors().Count(); ++i)
    EXPECT_EQ(saver.Monitors().At(i).Field().Settings->Color_s, 4) << i;

  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return !saver.Monitors().Wiping(); }, 60000));
  ASSERT_TRUE(rig.Form().ClickButton("UpScreen"));
  EXPECT_EQ(rig.desk.LiveStrips(), 3);
  for (int i = 0; i < saver.Monitors().Count(); ++i) EXPECT_NE(saver.Monitors().At(i).CurrentStrip(), nullptr) << i;

  rig.Form().PressKey(Key::Escape);  // closes the settings window: the exit wipe
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 60000));
  rig.desk.AdvanceMs(100);
  rig.settings.reset();
  for (const PixelRect& m : kThree) EXPECT_EQ(CoveredPixels(rig.desk, m), 0);
}

// On a desktop of the saver's own, a backdrop on every monitor, each showing
// the wallpaper stretched over its own monitor; the exit wipe leaves every
// monitor showing its backdrop; a change of the monitors lays them anew.
TEST(MonitorsBackdrop, EveryMonitorGetsOne) {
  constexpr Argb kBlack = MakeArgb(255, 0, 0, 0);
  sim::SimDesktop desk(kLeftHigher, [](int, int, int, int) { return kBlack; });
  desk.SetClockSeed(kFixedSeed);
  desk.SetDesktopName("Screen-saver");
  desk.Reg().SetString(kDesktopSettingsPath, "WallpaperStyle", "2");  // stretch
  desk.Reg().SetString(kDesktopSettingsPath, "TileWallpaper", "0");
  // Red says the column, green the row of the 4 x 4 picture.
  sim::SimPicture picture{4, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.pixels.push_back(MakeArgb(255, 60 * x, 60 * y, 200));
  desk.SetWallpaper("wall.png");
  desk.SetPictureReader([&picture](const std::string&) -> std::optional<sim::SimPicture> { return picture; });
  RegistrySettingsStore store(desk.Reg(), desk.Errors());
  auto saver = std::make_unique<SaverWindow>(store, desk);

  ASSERT_EQ(saver->Backdrops().size(), 2u);
  EXPECT_EQ(desk.WallpaperReads(), 1);  // one read for every monitor
  const std::vector<BackdropPlan> plans = desk.BackdropPlans();
  ASSERT_EQ(plans.size(), 2u);
  for (std::size_t i = 0; i < plans.size(); ++i) {
    EXPECT_EQ(plans[i].monitor, kLeftHigher[i]);
    EXPECT_EQ(plans[i].virtualScreen, (PixelRect{-1024, -100, 2304, 900}));
  }
  // Each monitor's corners show the picture's corners.
  auto backdropShown = [&desk] {
    for (const PixelRect& m : kLeftHigher) {
      if (desk.ScreenshotPixel(m.left, m.top) != MakeArgb(255, 0, 0, 200)) return false;
      if (desk.ScreenshotPixel(m.left + m.width - 1, m.top + m.height - 1) != MakeArgb(255, 180, 180, 200))
        return false;
    }
    return true;
  };
  EXPECT_TRUE(backdropShown());
  EXPECT_EQ(desk.ScreenshotPixel(-1, 700), sim::kOutsideMonitors);

  desk.AdvanceMs(3000);
  desk.PressKey(Key::Escape);
  ASSERT_TRUE(desk.AdvanceUntil([&] { return !saver->Monitors().Wiping(); }, 60000));
  EXPECT_TRUE(backdropShown());
  for (const PixelRect& m : kLeftHigher)
    for (int y = m.top; y < m.top + m.height; y += 7)
      for (int x = m.left; x < m.left + m.width; x += 7)
        ASSERT_EQ(desk.ScreenshotPixel(x, y) & 0xFF, 200u) << "snow left at " << x << ',' << y;

  saver.reset();
  sim::SimDesktop grown(kLeftHigher, [](int, int, int, int) { return kBlack; });
  grown.SetDesktopName("Screen-saver");
  grown.SetSystemDesktopColour(MakeArgb(255, 1, 2, 3));
  RegistrySettingsStore otherStore(grown.Reg(), grown.Errors());
  SaverWindow again(otherStore, grown);
  ASSERT_EQ(again.Backdrops().size(), 2u);
  grown.SetMonitors(kThree);
  EXPECT_EQ(again.Backdrops().size(), 3u);
  EXPECT_EQ(grown.LiveBackdrops(), 3);
  // Below the strips of the wipe that the change started.
  for (const PixelRect& m : kThree) EXPECT_EQ(grown.ScreenshotPixel(m.left + 5, m.top + 50), MakeArgb(255, 1, 2, 3));
}

}  // namespace
}  // namespace ollindra::testing
