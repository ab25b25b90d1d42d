// The settings window over the live saver on the simulated desktop: its
// design and place, what its creation does with the stored settings, every
// control, the exit through a wipe, and what reaches the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ProtectedAreas.h"
#include "platform/sim/SimControls.h"
#include "settingswindow/SettingsWindow.h"
#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

// Settings of a saver that lays out a jittered grid (each layout draws new
// random offsets, so a re-layout shows in the targets) and ticks slowly.
const std::map<std::string, std::uint32_t> kQuiet{{"Algorithm", 0}, {"Fast", 0}};

std::map<std::string, std::uint32_t> With(std::map<std::string, std::uint32_t> base,
                                          const std::map<std::string, std::uint32_t>& changes) {
  for (const auto& [name, value] : changes) base[name] = value;
  return base;
}

// Every target of the current layout, to tell one layout from another.
std::vector<std::int32_t> Targets(const SnowField& f) {
  std::vector<std::int32_t> all;
  for (int r = 0; r < f.TargetX.Rows(); ++r)
    for (int c = 0; c < f.TargetX.Cols(); ++c) {
      all.push_back(f.TargetX(r, c));
      all.push_back(f.TargetY(r, c));
    }
  return all;
}

// The layout the saver alone lays out at start-up from these settings.
std::vector<std::int32_t> SaverAloneTargets(int width, int height, const std::map<std::string, std::uint32_t>& stored) {
  SaverRig rig(width, height);
  rig.StoreSettings(stored);
  rig.Start();
  return Targets(rig.Field());
}

// --- Design and place ----------------------------------------------------------------

TEST(SettingsWindowDesign, CaptionBorderAndControlsInTabOrder) {
  SettingsRig rig(1280, 800);
  rig.Start();
  const sim::SimForm& form = rig.Form();
  EXPECT_EQ(form.Design().caption, "Ollindra Screensaver Settings");
  // Auto size: the controls' extent, inside an 8-pixel border.
  EXPECT_EQ(form.Design().designWidth, 380);
  EXPECT_EQ(form.Design().designHeight, 225);
  EXPECT_EQ(form.Design().borderWidth, 8);
  EXPECT_EQ(form.ClientWidth(), 396);
  EXPECT_EQ(form.ClientHeight(), 241);

  using K = sim::SimControlInfo::Kind;
  struct Expected {
    K kind;
    const char* caption;
    PixelRect place;
  };
  // The tab order; the labels, which take no focus, follow.
  const std::vector<Expected> expected{
      {K::TrackBar, "", {200, 25, 180, 12}},       {K::TrackBar, "", {0, 25, 180, 12}},
      {K::TrackBar, "", {0, 165, 180, 12}},        {K::TrackBar, "", {0, 95, 180, 12}},
      {K::Button, "UpScreen", {8, 200, 80, 25}},   {K::Button, "Save Settings", {100, 200, 110, 25}},
      {K::Button, "Close", {304, 200, 75, 25}},    {K::TrackBar, "", {200, 95, 180, 12}},
      {K::CheckBox, "Exit - Any Key / Esc", {208, 164, 161, 15}},
      {K::CheckBox, "Random", {300, 0, 73, 17}},   {K::Label, "Size", {8, 0, 34, 20}},
      {K::Label, "Algorithm", {208, 0, 69, 20}},   {K::Label, "Fast", {8, 70, 34, 20}},
      {K::Label, "Color", {208, 70, 41, 20}},      {K::Label, "Transparent", {8, 140, 88, 20}},
  };
  ASSERT_EQ(form.Controls().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const sim::SimControlInfo& c = form.Controls()[i];
    EXPECT_EQ(c.kind, expected[i].kind);
    EXPECT_EQ(c.caption, expected[i].caption);
    EXPECT_EQ(c.place.left, expected[i].place.left);
    EXPECT_EQ(c.place.top, expected[i].place.top);
    EXPECT_EQ(c.place.width, expected[i].place.width);
    EXPECT_EQ(c.place.height, expected[i].place.height);
    EXPECT_EQ(c.takesFocus, c.kind != K::Label);
  }
  EXPECT_FALSE(SettingsRig::Box(rig.settings->AnyKeyBox()).CaptionLeft());
  EXPECT_TRUE(SettingsRig::Box(rig.settings->RandomBox()).CaptionLeft());
}

// The ranges are the settings table's: one table, not repeated.
TEST(SettingsWindowDesign, TrackBarRangesComeFromTheSettingsTable) {
  SettingsRig rig(1280, 800);
  SettingsWindow& form = rig.Start();
  struct Range {
    TrackBar& bar;
    const char* setting;
    int min, max;
  };
  for (const Range& r : {Range{form.AlgorithmSlider(), "Algorithm", 0, 12}, Range{form.SizeSlider(), "Size", 0, 20},
                         Range{form.OpacitySlider(), "Transparent", 1, 10}, Range{form.SpeedSlider(), "Fast", 0, 50},
                         Range{form.ColorSlider(), "Color_s", 0, 10}}) {
    SCOPED_TRACE(r.setting);
    EXPECT_EQ(r.bar.Min(), r.min);
    EXPECT_EQ(r.bar.Max(), r.max);
    EXPECT_EQ(r.bar.Min(), FindSetting(r.setting)->min);
    EXPECT_EQ(r.bar.Max(), FindSetting(r.setting)->max);
  }
}

struct PlaceCase {
  int width, height;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class SettingsWindowPlace : public ::testing::TestWithParam<PlaceCase> {};

// Centred across the screen, its lower edge 50 pixels above the bottom, from
// the outer sizes; placed once, shown from its creation on. A screen smaller
// than the window puts it partly off the screen, nothing worse.
TEST_P(SettingsWindowPlace, CentredFiftyPixelsAboveTheBottom) {
  const PlaceCase& c = GetParam();
  SettingsRig rig(c.width, c.height);
  rig.Start();
  const sim::SimForm& form = rig.Form();
  EXPECT_EQ(form.Width(), 396 + 2 * sim::kSimFrameBorder);
  EXPECT_EQ(form.Height(), 241 + 2 * sim::kSimFrameBorder + sim::kSimCaptionHeight);
  EXPECT_EQ(form.Left(), c.width / 2 - form.Width() / 2);
  EXPECT_EQ(form.Top(), c.height - form.Height() - 50);
  EXPECT_EQ(form.Placements(), 1);
  EXPECT_TRUE(form.Visible());
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsWindowPlace,
                         ::testing::Values(PlaceCase{1920, 1080}, PlaceCase{1280, 800}, PlaceCase{1024, 768},
                                           PlaceCase{1366, 768}, PlaceCase{301, 200}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// --- Creation -------------------------------------------------------------------------

TEST(SettingsWindowCreate, TheSaverRunsBehindItAsTheMainWindowInSettingsMode) {
  SettingsRig rig(1280, 800);
  rig.Start();
  SaverWindow& saver = rig.Saver();
  EXPECT_TRUE(saver.IsOpen());
  EXPECT_TRUE(rig.Saver().SettingsMode());
  EXPECT_FALSE(rig.Saver().ExitPending());
  EXPECT_TRUE(saver.SnowTimer().Enabled());
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), std::vector<bool>{true});
  // First run: the saver's creation stored the defaults, and the controls
  // show them.
  EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, "Fast"), 42u);
  EXPECT_EQ(rig.settings->AlgorithmSlider().Position(), 12);
  EXPECT_EQ(rig.settings->SizeSlider().Position(), 2);
  EXPECT_EQ(rig.settings->OpacitySlider().Position(), 10);
  EXPECT_EQ(rig.settings->SpeedSlider().Position(), 42);
  EXPECT_EQ(rig.settings->ColorSlider().Position(), 0);
  EXPECT_FALSE(rig.settings->AnyKeyBox().Checked());
  EXPECT_FALSE(rig.settings->RandomBox().Checked());

  // The snow runs: the saver ticks while the window is up.
  rig.desk.AdvanceMs(1000);
  EXPECT_GT(rig.desk.Memory().DrawCount(), 0);
}

struct StoredCase {
  const char* what;
  std::map<std::string, std::uint32_t> stored;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.what; }

class SettingsWindowCreateEqual : public ::testing::TestWithParam<StoredCase> {};

// Setting the bars and boxes fires their handlers wherever a value differs
// from the control's initial state (bars at their minimum, boxes clear); each
// finds the setting equal and changes nothing: the saver is exactly as the
// saver alone would be.
TEST_P(SettingsWindowCreateEqual, HandlersFiredAtCreationChangeNothing) {
  const auto stored = GetParam().stored;
  SettingsRig rig(1280, 800);
  rig.StoreSettings(stored);
  rig.Start();

  SaverRig alone(1280, 800);
  alone.StoreSettings(stored);
  alone.Start();

  EXPECT_EQ(Targets(rig.Field()), Targets(alone.Field()));
  EXPECT_EQ(rig.Saver().SnowTimer().Interval(), alone.saver->SnowTimer().Interval());
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
  EXPECT_EQ(rig.desk.Memory().BitmapsMade(), 1);
  EXPECT_EQ(rig.desk.Memory().GraphicsMade(), 1);
  for (const SettingRow& row : kSettings) EXPECT_EQ(SettingByte(rig.CurrentSettings(), row), SettingByte(alone.CurrentSettings(), row)) << row.name;
  EXPECT_EQ(rig.Field().ParamA, alone.Field().ParamA);
  EXPECT_EQ(rig.Field().Phase, alone.Field().Phase);

  // One change event for each bar whose setting is not its minimum.
  for (const SettingRow* row : {&kAlgorithmSetting, &kSizeSetting, &kOpacitySetting, &kSpeedSetting, &kColorSetting}) {
    SCOPED_TRACE(row->name);
    sim::SimTrackBar& bar = rig.Slider(*row);
    EXPECT_EQ(bar.ChangeEvents(), bar.Position() != bar.Min() ? 1 : 0);
  }
  EXPECT_EQ(SettingsRig::Box(rig.settings->AnyKeyBox()).ClickEvents(), rig.CurrentSettings().Key_Exit ? 1 : 0);
  EXPECT_EQ(SettingsRig::Box(rig.settings->RandomBox()).ClickEvents(), rig.CurrentSettings().Rands_Algorithm ? 1 : 0);
  EXPECT_EQ(rig.settings->AnyKeyBox().Checked(), rig.CurrentSettings().Key_Exit);
  EXPECT_EQ(rig.settings->RandomBox().Checked(), rig.CurrentSettings().Rands_Algorithm);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, SettingsWindowCreateEqual,
    ::testing::Values(StoredCase{"defaults", {}}, StoredCase{"quiet", kQuiet},
                      StoredCase{"minimums", {{"Size", 0}, {"Algorithm", 0}, {"Transparent", 1}, {"Fast", 0}, {"Color_s", 0}}},
                      StoredCase{"maximums", {{"Size", 20}, {"Algorithm", 12}, {"Transparent", 10}, {"Fast", 50}, {"Color_s", 10}}},
                      StoredCase{"switches", {{"Key_Exit", 1}, {"Rands_Algorithm", 1}}},
                      StoredCase{"switch stored as 7", {{"Key_Exit", 7}, {"Algorithm", 3}}}),
    [](const ::testing::TestParamInfo<StoredCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

struct AboveCase {
  const char* setting;
  std::uint32_t stored;
  int shown;
  bool wipes;
};
void PrintTo(const AboveCase& c, std::ostream* os) { *os << c.setting << " " << c.stored; }

class SettingsWindowCreateAbove : public ::testing::TestWithParam<AboveCase> {};

// A stored value above the bar's maximum: the bar shows its maximum, and its
// handler stores that, lays out anew and wipes at 15 ms a step; Fast is only
// stored (interval 2 ms), with no layout and no wipe.
TEST_P(SettingsWindowCreateAbove, TheBarsMaximumBecomesTheSetting) {
  const AboveCase& c = GetParam();
  const auto stored = With(kQuiet, {{c.setting, c.stored}});
  SettingsRig rig(1280, 800);
  rig.StoreSettings(stored);
  rig.Start();
  const SettingRow& row = *FindSetting(c.setting);

  EXPECT_EQ(rig.Slider(row).Position(), c.shown);
  EXPECT_EQ(rig.CurrentSettings().*row.byte, c.shown);
  EXPECT_EQ(rig.Slider(row).ChangeEvents(), 1);
  const bool sameLayout = Targets(rig.Field()) == SaverAloneTargets(1280, 800, stored);
  if (c.wipes) {
    EXPECT_FALSE(sameLayout);
    EXPECT_EQ(rig.desk.LiveStrips(), 1);
    EXPECT_EQ(rig.Saver().StripInterval(), 15u);
    ASSERT_NE(rig.Saver().Monitors().Leader().CurrentStrip(), nullptr);
    EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->StepInterval(), 15u);
    EXPECT_FALSE(rig.Saver().SnowTimer().Enabled());
    ASSERT_TRUE(rig.RunWipeToEnd());
    EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
    EXPECT_EQ(rig.Saver().StripInterval(), 30u);
  } else {
    EXPECT_TRUE(sameLayout);
    EXPECT_EQ(rig.desk.LiveStrips(), 0);
    EXPECT_EQ(rig.Saver().StripInterval(), 30u);
    EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
    EXPECT_EQ(rig.Saver().SnowTimer().Interval(), 2u);
  }
  // Nothing reaches the registry before "Save Settings".
  EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, c.setting), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsWindowCreateAbove,
    ::testing::Values(AboveCase{"Size", 21, 20, true}, AboveCase{"Size", 255, 20, true},
                      AboveCase{"Transparent", 11, 10, true}, AboveCase{"Transparent", 300, 10, true},
                      AboveCase{"Fast", 51, 50, false}, AboveCase{"Fast", 255, 50, false},
                      AboveCase{"Color_s", 11, 10, true}, AboveCase{"Color_s", 200, 10, true}),
    [](const ::testing::TestParamInfo<AboveCase>& info) {
      return std::string(info.param.setting) + std::to_string(info.param.stored);
    });

// Size above 20 also rebuilds the grid and the drawing objects at once.
TEST(SettingsWindowCreateAbove, SizeAboveTwentyRebuildsTheGridAndTheDrawingObjects) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(With(kQuiet, {{"Size", 27}}));
  rig.Start();
  EXPECT_EQ(rig.CurrentSettings().Size, 20);
  EXPECT_EQ(rig.Field().GridCols, 10);
  EXPECT_EQ(rig.Field().CellSize, 128);
  EXPECT_EQ(rig.desk.Memory().BitmapsMade(), 2);
  EXPECT_EQ(rig.desk.Memory().GraphicsMade(), 2);
  EXPECT_EQ(rig.desk.Memory().LiveBitmaps(), 1);
  EXPECT_EQ(rig.desk.Memory().LiveGraphics(), 1);
  ASSERT_NE(rig.Field().FlakeBitmap, nullptr);
  EXPECT_EQ(rig.Field().FlakeBitmap->Width(), 128);
  EXPECT_EQ(rig.Field().FlakeBitmap->Height(), 128);
}

// Two bars above their maximum: the first wipes, the second lays out anew
// during that wipe without a second strip.
TEST(SettingsWindowCreateAbove, TwoSettingsAboveTheirMaximumMakeOneWipe) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(With(kQuiet, {{"Algorithm", 99}, {"Color_s", 99}}));
  rig.Start();
  EXPECT_EQ(rig.CurrentSettings().Algorithm, 12);
  EXPECT_EQ(rig.CurrentSettings().Color_s, 10);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
}

// Transparent stored as 0 is pulled to 1 at the load, and the registry
// repaired; the bar already stands at 1, so no change event comes; a click
// on the channel where the thumb already is still notifies.
TEST(SettingsWindowCreate, TransparentStoredAsZeroComesUpAsOne) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(With(kQuiet, {{"Transparent", 0}}));
  rig.Start();
  EXPECT_EQ(rig.settings->OpacitySlider().Position(), 1);
  EXPECT_EQ(rig.Slider(kOpacitySetting).ChangeEvents(), 0);
  EXPECT_EQ(rig.CurrentSettings().Transparent, 1);
  EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, "Transparent"), 1u);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  rig.desk.AdvanceMs(2000);
  EXPECT_EQ(rig.CurrentSettings().Transparent, 1);

  rig.Slider(kOpacitySetting).Scroll(1);
  EXPECT_EQ(rig.CurrentSettings().Transparent, 1);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
}

// A pattern stored past the last is pulled to the last at the load (and the
// registry repaired), so the window comes up on it without a layout or wipe.
TEST(SettingsWindowCreate, AlgorithmStoredPastTheLastComesUpAsTheLast) {
  for (const std::uint32_t stored : {13u, 15u, 255u}) {
    SCOPED_TRACE(stored);
    const auto settings = With(kQuiet, {{"Algorithm", stored}});
    SettingsRig rig(1280, 800);
    rig.StoreSettings(settings);
    rig.Start();
    EXPECT_EQ(rig.Slider(kAlgorithmSetting).Position(), 12);
    EXPECT_EQ(rig.CurrentSettings().Algorithm, 12);
    EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, "Algorithm"), 12u);
    EXPECT_EQ(rig.desk.LiveStrips(), 0);
    EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  }
}

// --- The sliders ------------------------------------------------------------------------

struct SliderCase {
  const char* setting;
  int from, to, again;
};
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.setting << " " << c.from << " to " << c.to; }

class SettingsWindowSlider : public ::testing::TestWithParam<SliderCase> {};

// A slider moved by hand: the snow stops, the setting takes the position, a
// new layout starts and a wipe at 15 ms a step runs; a second move during
// that wipe lays out anew without a second strip; the wipe's end restarts
// the snow.
TEST_P(SettingsWindowSlider, ANewLayoutAndOneWipe) {
  const SliderCase& c = GetParam();
  SettingsRig rig(1280, 800);
  rig.StoreSettings(With(kQuiet, {{"Fast", 40}, {c.setting, static_cast<std::uint32_t>(c.from)}}));
  rig.Start();
  const SettingRow& row = *FindSetting(c.setting);
  rig.desk.AdvanceMs(3000);
  ASSERT_GT(rig.Field().CurRow + rig.Field().CurCol, 0);
  ASSERT_EQ(rig.desk.LiveStrips(), 0);
  const auto before = Targets(rig.Field());

  rig.Slider(row).Scroll(c.to);
  EXPECT_EQ(rig.CurrentSettings().*row.byte, c.to);
  EXPECT_FALSE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.Field().Phase, 0);
  EXPECT_EQ(rig.Field().CurRow, 0);
  EXPECT_EQ(rig.Field().CurCol, 0);
  EXPECT_NE(Targets(rig.Field()), before);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_EQ(rig.Saver().StripInterval(), 15u);
  ASSERT_NE(rig.Saver().Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->StepInterval(), 15u);

  rig.desk.AdvanceMs(150);
  const auto second = Targets(rig.Field());
  rig.Slider(row).Scroll(c.again);
  EXPECT_EQ(rig.CurrentSettings().*row.byte, c.again);
  EXPECT_NE(Targets(rig.Field()), second);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);

  // 80 steps of 15 ms from the first move.
  rig.desk.AdvanceMs(80 * 15 - 150 - 1);
  EXPECT_FALSE(rig.Saver().SnowTimer().Enabled());
  rig.desk.AdvanceMs(1);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
  EXPECT_FALSE(rig.desk.LoopEnded());
}

INSTANTIATE_TEST_SUITE_P(Bars, SettingsWindowSlider,
                         ::testing::Values(SliderCase{"Algorithm", 0, 1, 0}, SliderCase{"Algorithm", 0, 12, 9},
                                           SliderCase{"Size", 2, 10, 3}, SliderCase{"Transparent", 10, 1, 5},
                                           SliderCase{"Color_s", 0, 10, 4}),
                         [](const ::testing::TestParamInfo<SliderCase>& info) {
                           return std::string(info.param.setting) + std::to_string(info.param.to);
                         });

// A notification at the position the setting already has does nothing.
TEST(SettingsWindowSlider, AScrollToTheSameValueDoesNothing) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.desk.AdvanceMs(1000);
  const int row = rig.Field().CurRow, col = rig.Field().CurCol;
  for (const SettingRow* row : {&kAlgorithmSetting, &kSizeSetting, &kOpacitySetting, &kColorSetting})
    rig.Slider(*row).Scroll(rig.Slider(*row).Position());
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.Field().CurRow, row);
  EXPECT_EQ(rig.Field().CurCol, col);
}

// Dragging the Size thumb: one re-layout and one new graphics object and
// bitmap per position reached (the old ones released), one wipe in all.
TEST(SettingsWindowSlider, DraggingSizeRebuildsOncePerPositionAndWipesOnce) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.desk.AdvanceMs(1000);
  sim::MemoryScreen& screen = rig.desk.Memory();
  ASSERT_EQ(screen.BitmapsMade(), 1);

  int made = 1;
  for (const int size : {3, 4, 5, 6, 9}) {
    SCOPED_TRACE(size);
    rig.Slider(kSizeSetting).Scroll(size);
    ++made;
    EXPECT_EQ(rig.CurrentSettings().Size, size);
    EXPECT_EQ(rig.Field().GridCols, 30 - size);
    EXPECT_EQ(rig.Field().CellSize, 1280 / (30 - size));
    EXPECT_EQ(screen.BitmapsMade(), made);
    EXPECT_EQ(screen.GraphicsMade(), made);
    EXPECT_EQ(screen.LiveBitmaps(), 1);
    EXPECT_EQ(screen.LiveGraphics(), 1);
    EXPECT_EQ(rig.Field().FlakeBitmap->Width(), rig.Field().CellSize);
    EXPECT_EQ(rig.Field().FlakeBitmap->Height(), rig.Field().FlakeSize);
    EXPECT_EQ(rig.desk.LiveStrips(), 1);
    rig.desk.AdvanceMs(40);
  }
  // A drag ends with notifications at the last position: nothing more.
  rig.Slider(kSizeSetting).Drag({10, 11, 11, 12});
  EXPECT_EQ(screen.BitmapsMade(), made + 3);
  EXPECT_EQ(rig.CurrentSettings().Size, 12);
  EXPECT_EQ(rig.Slider(kSizeSetting).ChangeEvents(), 1 + 5 + 6);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);

  // After the wipe, the snow goes on with the new sprite size.
  ASSERT_TRUE(rig.RunWipeToEnd());
  const long long draws = screen.DrawCount();
  rig.desk.AdvanceMs(1000);
  EXPECT_GT(screen.DrawCount(), draws);
  EXPECT_EQ(rig.Field().FlakeBitmap->Width(), 1280 / 18);
}

// A wipe the saver started itself (a completed pattern, strips at 30 ms):
// moving a slider then starts a second strip, at 15 ms, which alone ends
// the wipe; the older strip runs out silently.
TEST(SettingsWindowSlider, DuringTheSaversOwnWipeASecondStripStarts) {
  SettingsRig rig(640, 480);
  rig.StoreSettings({{"Size", 20}, {"Algorithm", 1}, {"Fast", 50}});
  rig.Start();
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LiveStrips() == 1; }, 60000));
  const std::uint64_t started = rig.desk.NowMs();
  ASSERT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->StepInterval(), 30u);
  ASSERT_EQ(rig.Saver().StripInterval(), 30u);
  rig.desk.AdvanceMs(60);

  rig.Slider(kColorSetting).Scroll(3);
  EXPECT_EQ(rig.desk.LiveStrips(), 2);
  EXPECT_EQ(rig.Saver().StripInterval(), 15u);
  EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->StepInterval(), 15u);
  EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->Top(), 0);

  // 48 steps of 15 ms for the new strip, which ends the wipe.
  rig.desk.AdvanceMs(48 * 15 - 1);
  EXPECT_FALSE(rig.Saver().SnowTimer().Enabled());
  rig.desk.AdvanceMs(1);
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);

  // The older strip (48 steps of 30 ms) runs out later without a word.
  rig.desk.AdvanceMs(started + 48 * 30 - 1 - rig.desk.NowMs());
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  rig.desk.AdvanceMs(1);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
  EXPECT_FALSE(rig.desk.LoopEnded());
}

// Fast: only the interval changes; no stop, no layout, no wipe. A timer a
// wipe has stopped stays stopped with the new interval.
TEST(SettingsWindowSlider, FastOnlyRetimesTheSnow) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.desk.AdvanceMs(1000);
  const auto layout = Targets(rig.Field());
  const int row = rig.Field().CurRow, col = rig.Field().CurCol;

  rig.Slider(kSpeedSetting).Scroll(50);
  EXPECT_EQ(rig.CurrentSettings().Fast, 50);
  EXPECT_EQ(rig.Saver().SnowTimer().Interval(), 2u);
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
  EXPECT_EQ(Targets(rig.Field()), layout);
  EXPECT_EQ(rig.Field().CurRow, row);
  EXPECT_EQ(rig.Field().CurCol, col);

  rig.Form().ClickButton("UpScreen");
  rig.Slider(kSpeedSetting).Drag({30, 31, 32});
  EXPECT_EQ(rig.CurrentSettings().Fast, 32);
  EXPECT_EQ(rig.Saver().SnowTimer().Interval(), 38u);
  EXPECT_FALSE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  ASSERT_TRUE(rig.RunWipeToEnd());
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().SnowTimer().Interval(), 38u);
}

// --- Check boxes and buttons ---------------------------------------------------------

// Key_Exit follows the any-key box at once; the saver reads it at its next key (in
// settings mode a key accepted there only wipes).
TEST(SettingsWindowCheckBoxes, ExitAnyKeyFollowsTheBoxAndNothingElseHappens) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.desk.AdvanceMs(500);
  const auto layout = Targets(rig.Field());

  SettingsRig::Box(rig.settings->AnyKeyBox()).Click();
  EXPECT_TRUE(rig.settings->AnyKeyBox().Checked());
  EXPECT_TRUE(rig.CurrentSettings().Key_Exit);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(Targets(rig.Field()), layout);

  rig.desk.PressKey(Key::Other);  // on the saver window
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_FALSE(rig.Saver().ExitPending());
  ASSERT_TRUE(rig.RunWipeToEnd());

  SettingsRig::Box(rig.settings->AnyKeyBox()).Click();
  EXPECT_FALSE(rig.CurrentSettings().Key_Exit);
  rig.desk.PressKey(Key::Other);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_FALSE(rig.desk.LoopEnded());
}

// "Random" on: every layout picks its own pattern and stores it in
// Algorithm; the algorithm slider does not follow. A move of the bar onto the pattern in
// use changes nothing; a move elsewhere lays out anew with a random pattern.
TEST(SettingsWindowCheckBoxes, RandomPatternsAndTheAlgorithmBar) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(With(kQuiet, {{"Algorithm", 12}}));
  rig.Start();

  SettingsRig::Box(rig.settings->RandomBox()).Click();
  EXPECT_TRUE(rig.CurrentSettings().Rands_Algorithm);
  EXPECT_EQ(rig.CurrentSettings().Algorithm, 12);  // read only at the next layout
  EXPECT_EQ(rig.desk.LiveStrips(), 0);

  std::vector<int> seen;
  for (int round = 0; round < 12; ++round) {
    ASSERT_TRUE(rig.Form().ClickButton("UpScreen"));
    EXPECT_LE(rig.CurrentSettings().Algorithm, 9);
    seen.push_back(rig.CurrentSettings().Algorithm);
    EXPECT_EQ(rig.settings->AlgorithmSlider().Position(), 12);
    ASSERT_TRUE(rig.RunWipeToEnd());
  }
  EXPECT_GT(std::set<int>(seen.begin(), seen.end()).size(), 2u);

  // Onto the pattern in use: nothing happens.
  const int inUse = rig.CurrentSettings().Algorithm;
  const auto layout = Targets(rig.Field());
  rig.Slider(kAlgorithmSetting).Scroll(inUse);
  EXPECT_EQ(rig.CurrentSettings().Algorithm, inUse);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_EQ(Targets(rig.Field()), layout);
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());

  // Elsewhere: a new layout of a randomly picked pattern, and a wipe.
  rig.Slider(kAlgorithmSetting).Scroll(inUse == 11 ? 12 : 11);
  EXPECT_LE(rig.CurrentSettings().Algorithm, 9);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_EQ(rig.Saver().StripInterval(), 15u);
}

// "UpScreen" always lays out anew and wipes, also while a wipe runs: two
// presses, two strips; the snow stays off until the second one ends.
TEST(SettingsWindowButtons, UpScreenTwiceStartsTwoStrips) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.desk.AdvanceMs(2000);
  ASSERT_GT(rig.Field().CurRow + rig.Field().CurCol, 0);
  const auto layout = Targets(rig.Field());

  ASSERT_TRUE(rig.Form().ClickButton("UpScreen"));
  EXPECT_NE(Targets(rig.Field()), layout);
  EXPECT_EQ(rig.Field().CurRow + rig.Field().CurCol + rig.Field().Phase, 0);
  EXPECT_FALSE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 15u);
  EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->StepInterval(), 15u);
  rig.desk.AdvanceMs(300);
  ASSERT_TRUE(rig.Form().ClickButton("UpScreen"));
  EXPECT_EQ(rig.desk.LiveStrips(), 2);
  EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->Top(), 0);

  rig.desk.AdvanceMs(80 * 15 - 300);  // the first strip ends silently
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_FALSE(rig.Saver().SnowTimer().Enabled());
  rig.desk.AdvanceMs(300);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
}

// --- Saving -------------------------------------------------------------------------------

TEST(SettingsWindowSave, SaveSettingsWritesTheSevenValuesAsShown) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  ASSERT_TRUE(rig.desk.Reg().Writes().empty());

  rig.Slider(kAlgorithmSetting).Scroll(7);
  rig.Slider(kSizeSetting).Scroll(11);
  rig.Slider(kOpacitySetting).Scroll(3);
  rig.Slider(kSpeedSetting).Scroll(33);
  rig.Slider(kColorSetting).Scroll(9);
  SettingsRig::Box(rig.settings->AnyKeyBox()).Click();
  SettingsRig::Box(rig.settings->RandomBox()).Click();
  EXPECT_TRUE(rig.desk.Reg().Writes().empty());  // changes stay in memory
  ASSERT_TRUE(rig.Form().ClickButton("Save Settings"));

  const std::vector<std::pair<std::string, std::uint32_t>> expected{
      {"Size", 11}, {"Algorithm", 7}, {"Transparent", 3}, {"Fast", 33},
      {"Color_s", 9}, {"Key_Exit", 1}, {"Rands_Algorithm", 1}};
  const auto& writes = rig.desk.Reg().Writes();
  ASSERT_EQ(writes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(writes[i].name, expected[i].first);
    EXPECT_EQ(writes[i].type, kRegDword);
    EXPECT_TRUE(writes[i].succeeded);
    EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, expected[i].first), expected[i].second);
  }
  EXPECT_EQ(rig.desk.Reg().OpenKeyCount(), 0);
  EXPECT_TRUE(rig.desk.Errors().shown.empty());
  // Saving touches nothing of the running saver.
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_TRUE(rig.Form().Visible());
}

// A failed write shows its box and ends the save there; the window goes on.
TEST(SettingsWindowSave, AFailedWriteShowsTheBoxAndTheWindowGoesOn) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.Slider(kSizeSetting).Scroll(5);
  rig.Slider(kSpeedSetting).Scroll(20);
  rig.desk.Reg().FailWrites("Fast");
  ASSERT_TRUE(rig.RunWipeToEnd());

  ASSERT_TRUE(rig.Form().ClickButton("Save Settings"));
  EXPECT_EQ(rig.desk.Errors().shown, std::vector<std::string>{"Failed to set data for 'Fast'"});
  EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, "Size"), 5u);
  EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, "Transparent"), 10u);
  EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, "Fast"), 0u);
  EXPECT_EQ(rig.desk.Reg().OpenKeyCount(), 0);

  EXPECT_TRUE(rig.Form().Visible());
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  rig.Slider(kColorSetting).Scroll(6);
  EXPECT_EQ(rig.CurrentSettings().Color_s, 6);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  rig.desk.AdvanceMs(5000);
  EXPECT_FALSE(rig.desk.LoopEnded());
}

// Changes not saved are gone at the end: the registry holds what it held,
// and the next start loads that.
TEST(SettingsWindowSave, UnsavedChangesAreLostAtTheEnd) {
  SettingsRig rig(1280, 800);
  const auto stored = With(kQuiet, {{"Size", 4}, {"Color_s", 2}, {"Key_Exit", 0}});
  rig.StoreSettings(stored);
  rig.Start();
  rig.Slider(kSizeSetting).Scroll(15);
  rig.Slider(kColorSetting).Scroll(8);
  rig.Slider(kSpeedSetting).Scroll(49);
  SettingsRig::Box(rig.settings->AnyKeyBox()).Click();
  rig.Form().PressKey(Key::Escape);
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 60000));

  EXPECT_TRUE(rig.desk.Reg().Writes().empty());
  Settings next;
  LoadSettings(next, rig.desk.Reg(), rig.desk.Errors());
  for (const SettingRow& row : kSettings) {
    const auto it = stored.find(row.name);
    EXPECT_EQ(SettingByte(next, row), it != stored.end() ? it->second : row.defaultValue) << row.name;
  }
}

// --- Closing ------------------------------------------------------------------------------

// "Close": the exit wipe at the interval it finds; the window stays visible
// until the strip reaches the bottom, and then the program ends.
TEST(SettingsWindowClose, CloseButtonKeepsTheWindowUntilTheWipeEnds) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.desk.AdvanceMs(1000);
  const std::uint64_t pressed = rig.desk.NowMs();

  ASSERT_TRUE(rig.Form().ClickButton("Close"));
  EXPECT_TRUE(rig.Saver().ExitPending());
  EXPECT_FALSE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.Saver().StripInterval(), 30u);
  ASSERT_NE(rig.Saver().Monitors().Leader().CurrentStrip(), nullptr);
  EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->StepInterval(), 30u);
  EXPECT_TRUE(rig.Form().Visible());

  rig.desk.AdvanceMs(80 * 30 - 1);
  EXPECT_TRUE(rig.Form().Visible());
  EXPECT_FALSE(rig.desk.LoopEnded());
  rig.desk.AdvanceMs(1);
  EXPECT_TRUE(rig.desk.LoopEnded());
  EXPECT_EQ(rig.desk.ClosedAtMs(), pressed + 80 * 30);
  EXPECT_FALSE(rig.Saver().IsOpen());
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.desk.RunMessageLoop(), 0);
}

// During a wipe of this window the exit wipe steps at 15 ms.
TEST(SettingsWindowClose, CloseDuringASettingsWipeStepsAtItsInterval) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.Slider(kColorSetting).Scroll(4);
  rig.desk.AdvanceMs(150);
  const std::uint64_t pressed = rig.desk.NowMs();
  ASSERT_TRUE(rig.Form().ClickButton("Close"));
  EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->StepInterval(), 15u);
  EXPECT_EQ(rig.desk.LiveStrips(), 2);
  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 60000));
  EXPECT_EQ(rig.desk.ClosedAtMs(), pressed + 80 * 15);
}

struct CloseCase {
  const char* how;
  bool escape;  // else the close box
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.how; }

class SettingsWindowCloseNow : public ::testing::TestWithParam<CloseCase> {};

// Escape (seen by the key preview, whatever control has the focus) and the
// close box: the window hides at once; the program ends after the wipe.
TEST_P(SettingsWindowCloseNow, HidesAtOnceAndEndsAfterTheWipe) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.desk.AdvanceMs(1000);
  const std::uint64_t closed = rig.desk.NowMs();
  if (GetParam().escape)
    rig.Form().PressKey(Key::Escape);
  else
    rig.Form().RequestClose();

  EXPECT_FALSE(rig.Form().Visible());
  EXPECT_TRUE(rig.Form().KeysPassedOn().empty());
  EXPECT_TRUE(rig.Saver().ExitPending());
  EXPECT_FALSE(rig.Saver().SnowTimer().Enabled());
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->StepInterval(), 30u);
  EXPECT_TRUE(rig.Saver().IsOpen());

  // A hidden window takes no input.
  rig.Form().ClickButton("UpScreen");
  rig.Slider(kAlgorithmSetting).Scroll(3);
  EXPECT_EQ(rig.desk.LiveStrips(), 1);

  ASSERT_TRUE(rig.desk.AdvanceUntil([&] { return rig.desk.LoopEnded(); }, 60000));
  EXPECT_EQ(rig.desk.ClosedAtMs(), closed + 80 * 30);
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsWindowCloseNow,
                         ::testing::Values(CloseCase{"Escape", true}, CloseCase{"CloseBox", false}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.how); });

// Keys other than Escape go on to the focused control and change nothing.
TEST(SettingsWindowKeys, OtherKeysGoOnToTheControl) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  for (int i = 0; i < 4; ++i) rig.Form().PressKey(Key::Other);
  EXPECT_EQ(rig.Form().KeysPassedOn(), std::vector<Key>(4, Key::Other));
  EXPECT_TRUE(rig.Form().Visible());
  EXPECT_FALSE(rig.Saver().ExitPending());
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
}

// Escape on the (invisible) saver window in settings mode: a wipe and a new
// layout, no exit; the program goes on after the wipe.
TEST(SettingsWindowKeys, EscapeOnTheSaverWindowWipesWithoutExit) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  rig.desk.AdvanceMs(1000);
  rig.desk.PressKey(Key::Escape);
  EXPECT_FALSE(rig.Saver().ExitPending());
  EXPECT_EQ(rig.desk.LiveStrips(), 1);
  EXPECT_EQ(rig.Saver().Monitors().Leader().CurrentStrip()->StepInterval(), 30u);
  EXPECT_TRUE(rig.Form().Visible());
  ASSERT_TRUE(rig.RunWipeToEnd());
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  rig.desk.RequestClose();  // the system's close command on the saver window
  ASSERT_TRUE(rig.RunWipeToEnd());
  rig.desk.AdvanceMs(5000);
  EXPECT_FALSE(rig.desk.LoopEnded());
  EXPECT_EQ(rig.desk.ScreenSaverRunningCalls(), std::vector<bool>{true});
}

// After "Close", Escape starts a second exit wipe; the program ends when
// that one ends, the first strip running out on its own.
TEST(SettingsWindowClose, EscapeAfterCloseEndsWithTheNewerWipe) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(kQuiet);
  rig.Start();
  ASSERT_TRUE(rig.Form().ClickButton("Close"));
  rig.desk.AdvanceMs(300);
  rig.Form().PressKey(Key::Escape);
  EXPECT_FALSE(rig.Form().Visible());
  EXPECT_EQ(rig.desk.LiveStrips(), 2);
  rig.desk.AdvanceMs(80 * 30 - 300);
  EXPECT_FALSE(rig.desk.LoopEnded());
  rig.desk.AdvanceMs(300);
  EXPECT_TRUE(rig.desk.LoopEnded());
}

// --- The snow spares the window ----------------------------------------------------------

// Fast snow of big flakes on a small screen, so that many land where the
// window stands, and patterns complete and are wiped again and again.
const std::map<std::string, std::uint32_t> kBusy{{"Algorithm", 1}, {"Size", 16}, {"Fast", 50}};

PixelRect WindowRect(const sim::SimForm& form) { return {form.Left(), form.Top(), form.Width(), form.Height()}; }

// How many pixels inside rect the screen shows in another colour than colour.
int PixelsUnlike(sim::SimDesktop& desk, const PixelRect& rect, Argb colour) {
  int unlike = 0;
  for (int y = std::max(rect.top, 0); y < std::min<long long>(rect.Bottom(), desk.Memory().Height()); ++y)
    for (int x = std::max(rect.left, 0); x < std::min<long long>(rect.Right(), desk.Memory().Width()); ++x)
      unlike += desk.ScreenshotPixel(x, y) != colour;
  return unlike;
}

// How many pixels inside rect differ from the desktop picture there.
int PixelsOffDesktop(sim::SimDesktop& desk, const PixelRect& rect) {
  int off = 0;
  for (int y = std::max(rect.top, 0); y < std::min<long long>(rect.Bottom(), desk.Memory().Height()); ++y)
    for (int x = std::max(rect.left, 0); x < std::min<long long>(rect.Right(), desk.Memory().Width()); ++x)
      off += desk.Memory().Pixel(x, y) != (desk.Memory().DesktopPixel(x, y) | 0xFF000000u);
  return off;
}

// Side by side with the saver alone, from the same seed and settings: the
// window's rectangle shows the window at every look, wipes included, while
// the saver alone puts flakes there; everywhere else the screen is the same
// pixel for pixel, and the engine draws the same random numbers.
TEST(SettingsWindowSnow, NoFlakeOnTheWindowAndElsewhereTheSameSnowAsWithout) {
  const auto stored = With(kQuiet, kBusy);
  SettingsRig rig(640, 480);
  rig.StoreSettings(stored);
  rig.Start();
  SaverRig alone(640, 480);
  alone.StoreSettings(stored);
  alone.Start();
  const PixelRect window = WindowRect(rig.Form());
  ASSERT_FALSE(window.Empty());

  int flakesWhereTheWindowIs = 0, wipesSeen = 0, looks = 0;
  for (std::uint64_t t = 0; t < 20000; t += 50) {
    rig.desk.AdvanceMs(50);
    alone.desk.AdvanceMs(50);
    ++looks;
    ASSERT_EQ(PixelsUnlike(rig.desk, window, sim::kButtonFace), 0) << "at " << rig.desk.NowMs() << " ms";
    flakesWhereTheWindowIs += PixelsOffDesktop(alone.desk, window) > 0;
    wipesSeen += rig.desk.LiveStrips() > 0;
    int differing = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        differing += !window.Contains(x, y) && rig.desk.Memory().Pixel(x, y) != alone.desk.Memory().Pixel(x, y);
    ASSERT_EQ(differing, 0) << "at " << rig.desk.NowMs() << " ms";
  }
  EXPECT_GT(flakesWhereTheWindowIs, looks / 2);
  EXPECT_GT(wipesSeen, 5);
  EXPECT_EQ(rig.Field().ParamA, alone.Field().ParamA);
  EXPECT_EQ(Targets(rig.Field()), Targets(alone.Field()));
  // The generators stand at the same place: their next draws agree.
  EXPECT_EQ(rig.Field().Rng.Random(1 << 30), alone.Field().Rng.Random(1 << 30));
}

// Dragged elsewhere, the window leaves desktop behind, which snows again
// as anywhere else, while no flake lands on its new place; hidden, it
// leaves its whole rectangle to the snow.
TEST(SettingsWindowSnow, MovedItLeavesDesktopThatSnowsAgain) {
  SettingsRig rig(640, 480);
  rig.StoreSettings(With(kQuiet, kBusy));
  rig.Start();
  rig.desk.AdvanceMs(3000);
  const PixelRect before = WindowRect(rig.Form());
  rig.Form().MoveTo(0, 0);
  const PixelRect after = WindowRect(rig.Form());
  ASSERT_EQ(after, (PixelRect{0, 0, before.width, before.height}));
  ASSERT_TRUE(before.Overlaps(after));
  // What the window uncovered: the part of its old place right of its new one.
  const PixelRect uncovered{after.left + after.width, before.top, before.left + before.width - (after.left + after.width),
                            before.height};
  EXPECT_EQ(PixelsOffDesktop(rig.desk, uncovered), 0);
  EXPECT_EQ(PixelsUnlike(rig.desk, after, sim::kButtonFace), 0);

  bool snowedAgain = false;
  for (int look = 0; look < 100 && !snowedAgain; ++look) {
    rig.desk.AdvanceMs(100);
    ASSERT_EQ(PixelsUnlike(rig.desk, after, sim::kButtonFace), 0) << "at " << rig.desk.NowMs() << " ms";
    snowedAgain = PixelsOffDesktop(rig.desk, uncovered) > 0;
  }
  EXPECT_TRUE(snowedAgain);

  rig.Form().PressKey(Key::Escape);  // hidden at once; the exit wipe follows
  EXPECT_FALSE(rig.desk.Memory().Protected().Any());
  EXPECT_EQ(PixelsOffDesktop(rig.desk, after), 0);
}

// --- The sliders' read-outs ---------------------------------------------------------------

struct ReadoutCase {
  const char* what;
  std::map<std::string, std::uint32_t> stored;
  int algorithm, size, opacity, speed, colour;  // shown, and the settings
};
void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.what; }

class SettingsWindowReadouts : public ::testing::TestWithParam<ReadoutCase> {};

// Each read-out shows its setting as the registry stores it once the window
// is up: a value above the bar's range has become the bar's maximum, and
// Transparent 0 has become 1 at the load.
TEST_P(SettingsWindowReadouts, ShowTheSettingsAtCreation) {
  const ReadoutCase& c = GetParam();
  SettingsRig rig(1280, 800);
  rig.StoreSettings(With(kQuiet, c.stored));
  rig.Start();
  const std::vector<std::pair<int, const SettingRow*>> shown{{c.algorithm, &kAlgorithmSetting},
                                                             {c.size, &kSizeSetting},
                                                             {c.opacity, &kOpacitySetting},
                                                             {c.speed, &kSpeedSetting},
                                                             {c.colour, &kColorSetting}};
  for (const auto& [value, row] : shown) {
    SCOPED_TRACE(row->name);
    EXPECT_EQ(SettingsRig::Bar(rig.settings->SliderFor(*row)).ShownValue(), value);
    EXPECT_EQ(rig.CurrentSettings().*row->byte, value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stored, SettingsWindowReadouts,
    ::testing::Values(ReadoutCase{"quiet", {}, 0, 2, 10, 0, 0},
                      ReadoutCase{"mixed", {{"Size", 7}, {"Algorithm", 3}, {"Transparent", 4}, {"Fast", 20}, {"Color_s", 9}},
                                  3, 7, 4, 20, 9},
                      ReadoutCase{"out_of_range",
                                  {{"Size", 30}, {"Algorithm", 15}, {"Transparent", 0}, {"Fast", 60}, {"Color_s", 200}},
                                  12, 20, 1, 50, 10}),
    [](const ::testing::TestParamInfo<ReadoutCase>& info) { return std::string(info.param.what); });

// A read-out follows its bar whoever moves it: the user (a click, a drag)
// or the program; a notification that changes nothing leaves it.
TEST(SettingsWindowReadouts, FollowTheBarsMovedByTheUserOrTheProgram) {
  SettingsRig rig(1280, 800);
  rig.StoreSettings(With(kQuiet, {{"Transparent", 0}}));
  rig.Start();
  rig.Slider(kSizeSetting).Scroll(9);
  EXPECT_EQ(rig.Slider(kSizeSetting).ShownValue(), 9);
  rig.Slider(kSpeedSetting).Drag({10, 20, 33});
  EXPECT_EQ(rig.Slider(kSpeedSetting).ShownValue(), 33);
  rig.settings->ColorSlider().SetPosition(5);
  EXPECT_EQ(rig.Slider(kColorSetting).ShownValue(), 5);
  rig.settings->ColorSlider().SetPosition(99);
  EXPECT_EQ(rig.Slider(kColorSetting).ShownValue(), 10);
  // Transparent stored as 0 came up as 1; a notification at 1 keeps it.
  EXPECT_EQ(rig.Slider(kOpacitySetting).ShownValue(), 1);
  rig.Slider(kOpacitySetting).Scroll(1);
  EXPECT_EQ(rig.Slider(kOpacitySetting).ShownValue(), 1);
  EXPECT_EQ(rig.CurrentSettings().Transparent, 1);
  rig.Slider(kSizeSetting).Scroll(9);
  EXPECT_EQ(rig.Slider(kSizeSetting).ShownValue(), 9);
}

// While "Random" is on, every layout picks the pattern and stores it in
// Algorithm: the read-out shows each pick, the ones of "UpScreen" and the
// ones the saver makes when a pattern is complete, while the bar stays.
TEST(SettingsWindowReadouts, TheAlgorithmReadoutShowsEveryRandomPick) {
  SettingsRig rig(640, 480);
  rig.StoreSettings(With(kQuiet, With(kBusy, {{"Rands_Algorithm", 1}})));
  rig.Start();
  const int bar = rig.Slider(kAlgorithmSetting).Position();  // the saver's first layout's pick
  ASSERT_TRUE(rig.Form().ClickButton("UpScreen"));
  EXPECT_EQ(rig.Slider(kAlgorithmSetting).ShownValue(), rig.CurrentSettings().Algorithm);
  ASSERT_TRUE(rig.RunWipeToEnd());

  std::set<int> picks;
  for (int pattern = 0; pattern < 8; ++pattern) {
    // The saver's own wipe: a pattern completed and the next one was laid out.
    ASSERT_TRUE(
        rig.desk.AdvanceUntil([&] { return rig.Saver().Monitors().Leader().CurrentStrip() != nullptr; }, 120000));
    EXPECT_EQ(rig.Saver().StripInterval(), 30u);
    EXPECT_EQ(rig.Slider(kAlgorithmSetting).ShownValue(), rig.CurrentSettings().Algorithm);
    EXPECT_EQ(rig.Slider(kAlgorithmSetting).Position(), bar);
    picks.insert(rig.CurrentSettings().Algorithm);
    ASSERT_TRUE(rig.RunWipeToEnd());
  }
  EXPECT_GT(picks.size(), 2u);
}

// A change of the monitors lays the leader's field out anew: with "Random"
// on, the read-out shows the pattern it picked.
TEST(SettingsWindowReadouts, TheAlgorithmReadoutFollowsADisplayChange) {
  SettingsRig rig(640, 480);
  rig.StoreSettings(With(kQuiet, With(kBusy, {{"Rands_Algorithm", 1}})));
  rig.Start();
  const std::vector<std::vector<PixelRect>> layouts = {
      {{0, 0, 800, 600}}, {{0, 0, 640, 480}, {640, 0, 320, 240}}, {{0, 0, 1024, 768}}, {{0, 0, 640, 480}},
      {{0, 0, 700, 500}}, {{0, 0, 900, 500}}};
  int changed = 0;
  for (const auto& layout : layouts) {
    const std::optional<int> before = rig.Slider(kAlgorithmSetting).ShownValue();
    rig.desk.SetMonitors(layout);
    EXPECT_EQ(rig.Slider(kAlgorithmSetting).ShownValue(), rig.CurrentSettings().Algorithm);
    changed += before != std::optional<int>(rig.CurrentSettings().Algorithm) ? 1 : 0;
  }
  EXPECT_GT(changed, 0);  // the picks did move the read-out
}

}  // namespace
}  // namespace ollindra::testing
