// The settings when the system says no: a settings key the user may only
// read, and a save that cannot open the key. Each has one clear outcome:
// the stored values used, and one box for a save that failed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/Rigs.h"

namespace ollindra::testing {
namespace {

// A grid that ticks slowly: nothing completes while a test looks.
const std::map<std::string, std::uint32_t> kStored{{"Size", 4},  {"Algorithm", 1}, {"Transparent", 7}, {"Fast", 3},
                                                   {"Color_s", 9}, {"Key_Exit", 1},  {"Rands_Algorithm", 0}};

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
