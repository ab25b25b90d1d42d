// The settings when the system says no: a settings window that cannot be
// opened, controls that cannot be made, a settings key the user may only
// read, and a save that cannot open the key. Each has one clear outcome: no
// snow without a way to end it, no setting read from a control that is not
// there, the stored values used, and one box for a save that failed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settingswindow/SettingsWindow.h"
#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

// A grid that ticks slowly: nothing completes while a test looks.
const std::map<std::string, std::uint32_t> kStored{{"Size", 4},  {"Algorithm", 1}, {"Transparent", 7}, {"Fast", 3},
                                                   {"Color_s", 9}, {"Key_Exit", 1},  {"Rands_Algorithm", 0}};

// The place in the form's design (the order the controls are added in) of
// the control that shows or switches a setting.
int ControlIndexOf(const SettingRow& row) {
  for (std::size_t i = 0; i < SettingsWindow::kControls.size(); ++i)
    if (SettingsWindow::kControls[i].setting == &row) return static_cast<int>(i);
  return -1;
}

// No form: one box says so, and nothing else happens: no saver (no snow, no
// flag, no timer), the settings neither read nor written.
TEST(SettingsRefused, AFormThatCannotBeMadeShowsOneBoxAndStartsNothing) {
  SettingsRig rig(640, 480);
  rig.StoreSettings(kStored);
  const std::vector<Argb> before = rig.desk.Screenshot();
  rig.forms.RefuseForms();
  rig.Start();

  EXPECT_FALSE(rig.settings->Opened());
  EXPECT_EQ(rig.desk.Errors().shown, std::vector<std::string>{"The settings window could not be opened."});
  EXPECT_TRUE(rig.desk.Reg().Opens().empty());
  EXPECT_TRUE(rig.desk.Reg().Writes().empty());
  EXPECT_TRUE(rig.desk.ScreenSaverRunningCalls().empty());
  EXPECT_EQ(rig.desk.LiveTimers(), 0);
  EXPECT_EQ(rig.desk.LiveStrips(), 0);
  EXPECT_EQ(rig.desk.Memory().LiveBitmaps(), 0);
  // Nothing to wait for: the loop has no window and returns at once.
  EXPECT_EQ(rig.desk.RunMessageLoop(), 0);
  EXPECT_EQ(rig.desk.NowMs(), 0u);
  EXPECT_EQ(rig.desk.Screenshot(), before);
}

// A control that cannot be made is never read: its setting keeps the stored
// value (also one above the control's range, which a working slider would
// pull down), Save writes that value back, and every other control works.
TEST(SettingsRefused, AControlThatCannotBeMadeLeavesItsStoredValue) {
  struct Case {
    const SettingRow* row;
    std::uint32_t stored;
  };
  const Case cases[] = {
      {&kAlgorithmSetting, 7}, {&kSizeSetting, 25},   {&kOpacitySetting, 7}, {&kSpeedSetting, 60},
      {&kColorSetting, 9},     {&kAnyKeySetting, 1}, {&kRandomSetting, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row->name);
    SettingsRig rig(640, 480);
    auto stored = kStored;
    stored[c.row->name] = c.stored;
    rig.StoreSettings(stored);
    rig.forms.RefuseControl(ControlIndexOf(*c.row));
    rig.Start();
    ASSERT_TRUE(rig.settings->Opened());
    EXPECT_EQ(StoredValue(rig.CurrentSettings(), *c.row), c.stored);

    // Another control still works.
    const SettingRow& other = c.row == &kColorSetting ? kOpacitySetting : kColorSetting;
    rig.Slider(other).Scroll(5);
    EXPECT_EQ(StoredValue(rig.CurrentSettings(), other), 5u);
    ASSERT_TRUE(rig.RunWipeToEnd());

    ASSERT_TRUE(rig.Form().ClickButton("Save Settings"));
    EXPECT_TRUE(rig.desk.Errors().shown.empty());
    EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, c.row->name), c.stored);
    EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, other.name), 5u);
  }
}

// A key an administrator made read-only: the saver runs on what it holds,
// silently.
TEST(SettingsRefused, AReadOnlyKeyGivesTheSaverItsStoredValues) {
  SaverRig rig(640, 480);
  rig.StoreSettings(kStored);
  rig.desk.Reg().MakeReadOnly(kSettingsKeyPath);
  rig.Start();
  for (const SettingRow& row : kSettings)
    EXPECT_EQ(StoredValue(rig.CurrentSettings(), row), kStored.at(row.name)) << row.name;
  EXPECT_TRUE(rig.desk.Errors().shown.empty());
  EXPECT_TRUE(rig.desk.Reg().Writes().empty());
}

// "Save Settings" on a read-only key: one box, the registry as it was, and
// the saver runs on with the values the window shows.
TEST(SettingsRefused, ASaveThatCannotOpenTheKeySaysSoOnceAndTheSaverRunsOn) {
  SettingsRig rig(640, 480);
  rig.StoreSettings(kStored);
  rig.desk.Reg().MakeReadOnly(kSettingsKeyPath);
  rig.Start();
  rig.Slider(kSizeSetting).Scroll(6);
  ASSERT_TRUE(rig.RunWipeToEnd());

  ASSERT_TRUE(rig.Form().ClickButton("Save Settings"));
  EXPECT_EQ(rig.desk.Errors().shown, std::vector<std::string>{"Settings could not be saved"});
  EXPECT_TRUE(rig.desk.Reg().Writes().empty());
  EXPECT_EQ(rig.desk.Reg().Dword(kSettingsKeyPath, "Size"), 4u);
  EXPECT_EQ(rig.CurrentSettings().Size, 6);
  EXPECT_EQ(*rig.Slider(kSizeSetting).ShownValue(), 6);
  EXPECT_TRUE(rig.Form().Visible());
  EXPECT_TRUE(rig.Saver().SnowTimer().Enabled());
  rig.desk.AdvanceMs(3000);
  EXPECT_FALSE(rig.desk.LoopEnded());
  EXPECT_EQ(rig.desk.Errors().shown.size(), 1u);
}

}  // namespace
}  // namespace ollindra::testing
