// The X11 hack's command line: modes, settings from the table, clamping, the
// errors, --help, and the settings store the saver loads them from.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <set>
#include <string>
#include <vector>

#include "app/x11/HackOptions.h"
#include "platform/x11/X11Platform.h"
#include "settings/SettingsStore.h"

namespace ollindra::x11 {
namespace {

using Values = std::array<std::uint32_t, kSettings.size()>;  // Size, Algorithm, Transparent, Fast, Color_s, Key_Exit, Rands_Algorithm
constexpr Values kDefaults = {2, 12, 10, 42, 0, 0, 0};

// A test name from the case's arguments (letters and digits only), so the
// name is the same in every run: ctest runs each case by its name.
std::string NameOf(const std::vector<std::string>& args, std::size_t index) {
  std::string name = "Case" + std::to_string(index);
  for (const std::string& arg : args) {
    name += '_';
    for (char c : arg)
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
  }
  return name;
}

TEST(HackOptions, EverySettingHasOneOptionAndNoNameIsUsedTwice) {
  std::set<std::string> names = {"root", "window", "window-id", "seed", "help", "h"};
  for (const SettingRow& row : kSettings) {
    const SettingRow* o = &row;
    ASSERT_NE(o, nullptr) << row.name;
    EXPECT_EQ(o->offOption != nullptr, row.kind == SettingKind::Switch) << row.name;
    EXPECT_TRUE(names.insert(o->option).second) << o->option;
    if (o->offOption) {
      EXPECT_TRUE(names.insert(o->offOption).second) << o->offOption;
    }
  }
}

struct ParseCase {
  std::vector<std::string> args;
  HackMode mode;
  std::uint64_t windowId;
  Values values;
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, GivesModeAndSettings) {
  const ParseCase& c = GetParam();
  const HackOptions o = ParseHackOptions(c.args);
  EXPECT_EQ(o.mode, c.mode);
  EXPECT_EQ(o.windowId, c.windowId);
  EXPECT_EQ(StoredValues(o.settings), c.values);
  EXPECT_FALSE(o.help);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Parse,
    ::testing::Values(
        ParseCase{{}, HackMode::Window, 0, kDefaults},
        ParseCase{{"-root"}, HackMode::Root, 0, kDefaults},
        ParseCase{{"--root", "-window"}, HackMode::Window, 0, kDefaults},
        ParseCase{{"-window-id", "0x1a00007"}, HackMode::WindowId, 0x1a00007, kDefaults},
        ParseCase{{"--window-id=4194311"}, HackMode::WindowId, 4194311, kDefaults},
        ParseCase{{"-window-id", "0XFFFFFFFF"}, HackMode::WindowId, 0xFFFFFFFF, kDefaults},
        ParseCase{{"-size", "5", "-algorithm", "3", "-transparent", "4", "-fast", "50", "-color", "10", "-any-key",
                   "-random"},
                  HackMode::Window, 0, {5, 3, 4, 50, 10, 1, 1}},
        ParseCase{{"--size=0", "--fast", "0", "-random", "-no-random", "-any-key", "-no-any-key"},
                  HackMode::Window, 0, {0, 12, 10, 0, 0, 0, 0}},
        // The last of an option given twice counts.
        ParseCase{{"-size", "3", "-size", "7"}, HackMode::Window, 0, {7, 12, 10, 42, 0, 0, 0}},
        // Out of range: pulled to the nearest end, as the sliders would.
        ParseCase{{"-size", "99", "-algorithm", "-1", "-transparent", "0", "-fast", "+51", "-color", "255"},
                  HackMode::Window, 0, {20, 0, 1, 50, 10, 0, 0}},
        ParseCase{{"-size", "-99999999999999999999999", "-fast", "99999999999999999999999"}, HackMode::Window, 0,
                  {0, 12, 10, 50, 0, 0, 0}},
        ParseCase{{"-transparent", "1", "-size", "20"}, HackMode::Window, 0, {20, 12, 1, 42, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return NameOf(info.param.args, info.index); });

TEST(HackOptions, SeedAndHelp) {
  EXPECT_FALSE(ParseHackOptions({}).seed.has_value());
  EXPECT_EQ(ParseHackOptions({"-seed", "18446744073709551615"}).seed, 18446744073709551615ull);
  EXPECT_EQ(ParseHackOptions({"--seed=0"}).seed, 0u);
  EXPECT_TRUE(ParseHackOptions({"--help"}).help);
  EXPECT_TRUE(ParseHackOptions({"-h"}).help);
}

struct BadCase {
  std::vector<std::string> args;
  const char* said;  // part of the message
};

class Bad : public ::testing::TestWithParam<BadCase> {};

TEST_P(Bad, IsAUsageErrorThatNamesTheArgument) {
  const BadCase& c = GetParam();
  try {
    ParseHackOptions(c.args);
    FAIL() << "accepted";
  } catch (const HackUsageError& e) {
    EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Bad,
    ::testing::Values(BadCase{{"-size", "big"}, "-size: 'big' is not a whole number"},
                      BadCase{{"-size", ""}, "'' is not a whole number"},
                      BadCase{{"-size", "5x"}, "'5x' is not a whole number"},
                      BadCase{{"-fast", "1.5"}, "'1.5' is not a whole number"},
                      BadCase{{"-fast", "-"}, "'-' is not a whole number"},
                      BadCase{{"-size"}, "-size needs a value"},
                      BadCase{{"-bogus"}, "unknown option '-bogus'"},
                      BadCase{{"---root"}, "unknown option '---root'"},
                      BadCase{{"-Size", "3"}, "unknown option '-Size'"},
                      BadCase{{"root"}, "unexpected argument 'root'"},
                      BadCase{{"-"}, "unexpected argument '-'"},
                      BadCase{{"--random=1"}, "-random takes no value"},
                      BadCase{{"-window-id"}, "-window-id needs a value"},
                      BadCase{{"-window-id", "zz"}, "'zz' is not a window id"},
                      BadCase{{"-window-id", "0x"}, "'0x' is not a window id"},
                      BadCase{{"-window-id", "-5"}, "'-5' is not a window id"},
                      BadCase{{"-window-id", "0"}, "'0' is no possible window id"},
                      BadCase{{"-window-id", "0x100000000"}, "is no possible window id"},
                      BadCase{{"-window-id", "99999999999999999999999"}, "is no possible window id"},
                      BadCase{{"-seed", "-1"}, "'-1' is not an unsigned whole number"},
                      BadCase{{"-seed", "18446744073709551616"}, "is past 2^64 - 1"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return NameOf(info.param.args, info.index); });

TEST(HackOptions, UsageListsEveryOptionWithItsRangeAndDefault) {
  const std::string usage = Usage();
  for (const char* mode : {"-root", "-window ", "-window-id ID", "-seed N", "--help"})
    EXPECT_NE(usage.find(mode), std::string::npos) << mode;
  for (const SettingRow& row : kSettings) {
    const SettingRow* o = &row;
    if (row.kind == SettingKind::Switch) {
      const std::string line = std::string("-") + o->option + ", -" + o->offOption;
      const std::string byDefault = std::string("default: -") + (row.defaultValue ? o->option : o->offOption);
      const auto at = usage.find(line);
      ASSERT_NE(at, std::string::npos) << line;
      EXPECT_NE(usage.substr(at, usage.find('\n', at) - at).find(byDefault), std::string::npos) << line;
    } else {
      const std::string line = std::string("-") + o->option + " N";
      const std::string range = std::to_string(row.min) + ".." + std::to_string(row.max) + ", default " +
                                std::to_string(row.defaultValue);
      const auto at = usage.find(line);
      ASSERT_NE(at, std::string::npos) << line;
      EXPECT_NE(usage.substr(at, usage.find('\n', at) - at).find(range), std::string::npos) << line;
    }
  }
}

// Start-up loads the options' settings whole: every value arrives as given,
// no default applied over one (as the registry's first-run test never fired
// for them: Transparent's minimum of 1).
TEST(OptionsStore, LoadGivesTheOptionsValues) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-size", "0", "-algorithm", "0", "-transparent", "0", "-fast", "0", "-color", "0"},
        {"-size", "20", "-algorithm", "12", "-transparent", "10", "-fast", "50", "-color", "10", "-any-key",
         "-random"}}) {
    const HackOptions options = ParseHackOptions(args);
    FixedSettingsStore store(options.settings);
    Settings loaded;
    store.Load(loaded);
    EXPECT_EQ(StoredValues(loaded), StoredValues(options.settings));
  }
}

// XScreenSaver keeps a hack's settings in its command line: the store says
// it cannot save, and a save changes nothing it loads.
TEST(OptionsStore, CannotSave) {
  FixedSettingsStore store(ParseHackOptions({"-size", "4"}).settings);
  EXPECT_FALSE(store.CanSave());
  Settings other;
  other.Algorithm = 7;
  store.Save(other);
  Settings loaded;
  store.Load(loaded);
  EXPECT_EQ(loaded.Size, 4);
  EXPECT_EQ(loaded.Algorithm, 12);
}

TEST(Keys, EscapeIsTheOnlyKeyThatReadsEscape) {
  const std::pair<KeySym, Key> cases[] = {
      {XK_Escape, Key::Escape}, {XK_Return, Key::Other}, {XK_KP_Enter, Key::Other}, {XK_space, Key::Other},
      {XK_a, Key::Other},       {XK_Z, Key::Other},      {XK_0, Key::Other},        {XK_9, Key::Other},
      {XK_F1, Key::Other},      {XK_F12, Key::Other},    {XK_Shift_L, Key::Other},  {XK_Left, Key::Other}};
  for (const auto& [key, code] : cases) EXPECT_EQ(KeyOf(key), code) << key;
}

}  // namespace
}  // namespace ollindra::x11
