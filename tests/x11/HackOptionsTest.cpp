// The X11 hack's command line: modes, settings from the table (by number or
// by name), clamping, the options every hack takes, the errors, --help, and
// the settings store the saver loads them from.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <set>
#include <string>
#include <vector>

#include "app/x11/HackOptions.h"
#include "platform/x11/X11Platform.h"
#include "settings/SettingsStore.h"
#include "tests/CasePrinting.h"

namespace ollindra::x11 {
namespace {

using Values = std::array<std::uint32_t, kSettings.size()>;  // Size, Algorithm, Transparent, Fast, Color_s, Key_Exit, Rands_Algorithm
// What a bare command line must give, in the table's order. Cases below that change one setting
// spell out all seven values, so a new default or a reordered table means editing those rows as
// well as this line.
constexpr Values kDefaults = {2, 12, 10, 42, 0, 0, 0};

// A test name from the case's arguments (letters and digits only), so the
// name is the same in every run: ctest runs each case by its name.
std::string NameOf(const std::vector<std::string>& args, std::size_t index) {
  // The index keeps names apart once punctuation is gone: "--size=5" and "-size5" would both come
  // out as "_size5". The arguments {"-size", "5x"} at index 2 give "Case2_size_5x". A case put in
  // the middle of a list renames those after it.
  std::string name = "Case" + std::to_string(index);
  for (const std::string& arg : args) {
    // Added before the filtering, so an empty argument still leaves its mark: {"-size", ""} at
    // index 1 gives "Case1_size_".
    name += '_';
    for (char c : arg)
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
  }
  return name;
}

TEST(HackOptions, EverySettingHasOneOptionAndNoNameIsUsedTwice) {
  // The options that are not rows of the table, without their dash. This list is kept by hand: a
  // new option of that kind has to be added here, or a later table row could take its name
  // unnoticed.
  std::set<std::string> names = {"root",  "window", "window-id", "seed",   "help", "h",       "version",
                                 "display", "fps", "no-fps",    "delay", "visual", "install", "mono",
                                 "pair",  "geometry"};
  for (const SettingRow& row : kSettings) {
    const SettingRow* o = &row;
    ASSERT_NE(o, nullptr) << row.name;
    // The parser, the usage text and the dialog test all take a switch to have an on and an off
    // option, and other kinds to have just the one.
    EXPECT_EQ(o->offOption != nullptr, row.kind == SettingKind::Switch) << row.name;
    // insert() reports false for a name already in the set, so one check catches a clash with the
    // fixed options and with the rows before this one.
    EXPECT_TRUE(names.insert(o->option).second) << o->option;
    if (o->offOption) {
      EXPECT_TRUE(names.insert(o->offOption).second) << o->offOption;
    }
  }
}

// One accepted command line and all it must lead to. The window id is expected to stay 0 in the
// rows whose mode is not WindowId.
struct ParseCase {
  std::vector<std::string> args;
  HackMode mode;
  std::uint64_t windowId;
  Values values;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const ParseCase& c, std::ostream* os) { *os << testing::Words(c.args); }

class Parse : public ::testing::TestWithParam<ParseCase> {};

// Each line is compared whole, not just in the setting it names, so an option that disturbs its
// neighbour fails here too.
TEST_P(Parse, GivesModeAndSettings) {
  const ParseCase& c = GetParam();
  const HackOptions o = ParseHackOptions(c.args);
  EXPECT_EQ(o.mode, c.mode);
  EXPECT_EQ(o.windowId, c.windowId);
  // StoredValues puts the settings in the table's order, the same order as Values, which lets one
  // comparison cover all seven.
  EXPECT_EQ(StoredValues(o.settings), c.values);
  EXPECT_FALSE(o.help);
}

// The -delay rows fit an interval of (51 - speed) x 2000 microseconds: speed 41 is 20000 and speed
// 40 is 22000, so 21000 lies midway and goes to 41, while 21001 goes to 40. Likewise 101001 is
// nearer to 102000 (speed 0) than to 100000 (speed 1). A value may itself begin with a dash: in
// "-algorithm -1" the -1 is a number below the range, pulled to 0, and not an option. Numbers too
// long for an integer type are pulled to an end in the same way, not refused.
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
        ParseCase{{"-transparent", "1", "-size", "20"}, HackMode::Window, 0, {20, 12, 1, 42, 0, 0, 0}},
        // Choices by name, and still by number.
        ParseCase{{"-algorithm", "scatter", "-color", "carnival"}, HackMode::Window, 0, {2, 0, 10, 42, 10, 0, 0}},
        ParseCase{{"--algorithm=masked-drift", "--color=by-cell"}, HackMode::Window, 0, {2, 11, 10, 42, 3, 0, 0}},
        ParseCase{{"-algorithm", "zigzag", "-algorithm", "4", "-color", "7"}, HackMode::Window, 0,
                  {2, 4, 10, 42, 7, 0, 0}},
        // A window given by id wins, whatever the order.
        ParseCase{{"-window-id", "0x10", "-root"}, HackMode::WindowId, 0x10, kDefaults},
        ParseCase{{"-root", "--window-id=16", "-window"}, HackMode::WindowId, 16, kDefaults},
        // -delay in microseconds sets the speed to the nearest interval,
        // halfway to the shorter; with -fast the last counts.
        ParseCase{{"-delay", "20000"}, HackMode::Window, 0, {2, 12, 10, 41, 0, 0, 0}},
        ParseCase{{"-delay", "21000"}, HackMode::Window, 0, {2, 12, 10, 41, 0, 0, 0}},
        ParseCase{{"-delay", "21001"}, HackMode::Window, 0, {2, 12, 10, 40, 0, 0, 0}},
        ParseCase{{"-delay", "0"}, HackMode::Window, 0, {2, 12, 10, 50, 0, 0, 0}},
        ParseCase{{"--delay=-5"}, HackMode::Window, 0, {2, 12, 10, 50, 0, 0, 0}},
        ParseCase{{"-delay", "101001"}, HackMode::Window, 0, {2, 12, 10, 0, 0, 0, 0}},
        ParseCase{{"-delay", "99999999999999999999999"}, HackMode::Window, 0, {2, 12, 10, 0, 0, 0, 0}},
        ParseCase{{"-fast", "10", "-delay", "2000"}, HackMode::Window, 0, {2, 12, 10, 50, 0, 0, 0}},
        ParseCase{{"-delay", "2000", "-fast", "10"}, HackMode::Window, 0, {2, 12, 10, 10, 0, 0, 0}},
        // -mono: white, whatever -color says and wherever.
        ParseCase{{"-color", "5", "-mono"}, HackMode::Window, 0, kDefaults},
        ParseCase{{"--mono", "-color", "neon"}, HackMode::Window, 0, kDefaults}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return NameOf(info.param.args, info.index); });

TEST(HackOptions, SeedAndHelp) {
  // The seed is optional so that no seed can be told from a seed of 0, which is valid and tested
  // below.
  EXPECT_FALSE(ParseHackOptions({}).seed.has_value());
  // This is 2^64 - 1, the largest seed taken. One more is refused in the Bad cases, since a seed
  // is not clamped as a setting is.
  EXPECT_EQ(ParseHackOptions({"-seed", "18446744073709551615"}).seed, 18446744073709551615ull);
  EXPECT_EQ(ParseHackOptions({"--seed=0"}).seed, 0u);
  EXPECT_TRUE(ParseHackOptions({"--help"}).help);
  EXPECT_TRUE(ParseHackOptions({"-h"}).help);
}

// The options every hack takes, beside the settings.
TEST(HackOptions, TheOptionsEveryHackTakes) {
  // An empty line fixes the defaults, so the next block shows changes and not values that were
  // there anyway. The visual defaults to the word "default", not to an empty string.
  const HackOptions none = ParseHackOptions({});
  EXPECT_EQ(none.display, "");
  EXPECT_FALSE(none.fps);
  EXPECT_FALSE(none.pair);
  EXPECT_FALSE(none.geometry.has_value());
  EXPECT_EQ(none.visual, "default");
  EXPECT_FALSE(none.install);
  EXPECT_FALSE(none.version);

  // One line mixes single and double dashes, and values given after "=" or as the next argument,
  // to show that the forms can stand side by side.
  const HackOptions all = ParseHackOptions({"-display", ":7", "-fps", "--visual=TrueColor", "--install", "-pair",
                                            "-geometry", "320x200+10-20", "--version"});
  EXPECT_EQ(all.display, ":7");
  EXPECT_TRUE(all.fps);
  EXPECT_EQ(all.visual, "TrueColor");
  EXPECT_TRUE(all.install);
  EXPECT_TRUE(all.pair);
  EXPECT_TRUE(all.version);
  // An ASSERT, because the next line reads through the optional, which is undefined when it is
  // empty.
  ASSERT_TRUE(all.geometry.has_value());
  EXPECT_EQ(all.geometry->width, 320);
  // As with the settings, the later of two opposite switches counts.
  EXPECT_FALSE(ParseHackOptions({"-fps", "-no-fps"}).fps);
  EXPECT_EQ(ParseHackOptions({"--display=host:0.1"}).display, "host:0.1");
  // The name is checked but handed on as typed: "Gray" stays "Gray" and "0x21" is not turned into
  // 33. Case does not matter for acceptance, as "TrueColor" above and "truecolor" here show.
  // Whoever reads the field has to cope with each of these spellings.
  for (const char* visual : {"default", "best", "mono", "Gray", "color", "truecolor", "PseudoColor", "0x21", "33"})
    EXPECT_EQ(ParseHackOptions({"-visual", visual}).visual, visual);
  // -version anywhere, as --help: the rest of the line is not looked at.
  EXPECT_TRUE(ParseHackOptions({"-root", "-version", "-pair"}).version);
}

// ParseGeometry is tried directly here on text it accepts; the refused forms are among the Bad
// cases, by way of the whole command line.
TEST(HackOptions, Geometry) {
  struct Case {
    const char* text;
    // Both are 0 when the text gives a place but no size, as "+5-7" does. That cannot be mixed up
    // with a given size, because a size of 0 is refused.
    int width, height;
    bool placed;
    int x, y;
    // Offsets are kept without their sign, and these flags say which edge they count from. "-0"
    // shows why: as a number it equals "+0", yet it means flush with the right or bottom edge.
    // "+5-7" is 5 from the left and 7 from the bottom.
    bool fromRight, fromBottom;
  };
  const Case cases[] = {
      {"640x480", 640, 480, false, 0, 0, false, false},
      {"=640X480", 640, 480, false, 0, 0, false, false},
      {"640x480+10+20", 640, 480, true, 10, 20, false, false},
      {"1x1-0-0", 1, 1, true, 0, 0, true, true},
      {"+5-7", 0, 0, true, 5, 7, false, true},
      {"32767x32767+32767+32767", 32767, 32767, true, 32767, 32767, false, false},
  };
  for (const Case& c : cases) {
    const WindowGeometry g = ParseGeometry(c.text);
    EXPECT_EQ(g.width, c.width) << c.text;
    EXPECT_EQ(g.height, c.height) << c.text;
    EXPECT_EQ(g.placed, c.placed) << c.text;
    EXPECT_EQ(g.x, c.x) << c.text;
    EXPECT_EQ(g.y, c.y) << c.text;
    EXPECT_EQ(g.fromRight, c.fromRight) << c.text;
    EXPECT_EQ(g.fromBottom, c.fromBottom) << c.text;
  }
}

// The own window on a 1024 x 768 screen (and a narrow one for the pair's
// fallback to the left).
TEST(HackOptions, OwnWindowPlace) {
  struct Case {
    std::vector<std::string> args;
    int screenWidth;
    // Which window of a pair is placed: 0 the first, 1 the second. Without -pair only 0 is used.
    int which;
    OwnWindowPlace place;
  };
  // Offsets from the right or bottom are turned into a left and top: for 300x200-40-50 the left is
  // 1024 - 300 - 40 = 684 and the top 768 - 200 - 50 = 518. A pair with no geometry shares the
  // width, 512 each, and counts as placed. With 300x200-0+0 the first window is at 724; the second
  // would start at 1024, off the screen, so it goes to 724 - 300 = 424. At 700 wide, neither 700
  // to 1400 nor -700 to 0 fits, which leaves the right.
  const Case cases[] = {
      {{}, 1024, 0, {0, 0, 800, 600, false}},
      {{"-geometry", "300x200"}, 1024, 0, {0, 0, 300, 200, false}},
      {{"-geometry", "300x200+40+50"}, 1024, 0, {40, 50, 300, 200, true}},
      {{"-geometry", "300x200-40-50"}, 1024, 0, {684, 518, 300, 200, true}},
      {{"-geometry", "+40+50"}, 1024, 0, {40, 50, 800, 600, true}},
      {{"-pair"}, 1024, 0, {0, 0, 512, 600, true}},
      {{"-pair"}, 1024, 1, {512, 0, 512, 600, true}},
      {{"-pair", "-geometry", "300x200+10+20"}, 1024, 1, {310, 20, 300, 200, true}},
      // No room on the right: the second goes left of the first.
      {{"-pair", "-geometry", "300x200-0+0"}, 1024, 1, {424, 0, 300, 200, true}},
      // Room on neither side: right of it, off the screen, rather than over it.
      {{"-pair", "-geometry", "700x200"}, 1024, 1, {700, 0, 700, 200, true}},
  };
  for (const Case& c : cases) {
    const OwnWindowPlace p = PlaceOwnWindow(ParseHackOptions(c.args), c.screenWidth, 768, c.which);
    // The window's number takes the index's place in the label, so a failure tells the two windows
    // of a pair apart.
    const std::string what = NameOf(c.args, static_cast<std::size_t>(c.which));
    EXPECT_EQ(p.left, c.place.left) << what;
    EXPECT_EQ(p.top, c.place.top) << what;
    EXPECT_EQ(p.width, c.place.width) << what;
    EXPECT_EQ(p.height, c.place.height) << what;
    EXPECT_EQ(p.placed, c.place.placed) << what;
  }
}

// One command line that must be refused, with the words the user has to be shown.
struct BadCase {
  std::vector<std::string> args;
  const char* said;  // part of the message
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << testing::Words(c.args); }

class Bad : public ::testing::TestWithParam<BadCase> {};

// Only HackUsageError passes. An exception of another type leaves the try block and is reported by
// GoogleTest as a failure, and a line that parses reaches FAIL.
TEST_P(Bad, IsAUsageErrorThatNamesTheArgument) {
  const BadCase& c = GetParam();
  try {
    ParseHackOptions(c.args);
    FAIL() << "accepted";
  } catch (const HackUsageError& e) {
    // A search and not an equality, so a row can hold just the telling part and the rest of the
    // message may be reworded freely.
    EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
  }
}

// Numbers out of range are clamped for settings, but a window id or seed out of range is an error,
// as no near value would mean the same thing. Messages name a known option with one dash however
// it was typed ("--random=1" gives "-random takes no value"), while an unknown one is quoted as
// given. In -geometry, "0x480" is a width of 0 by 480, not a hexadecimal number. The -pair
// conflicts are tried with -pair second and with -pair first, so the check cannot depend on the
// order.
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
                      BadCase{{"-seed", "18446744073709551616"}, "is past 2^64 - 1"},
                      BadCase{{"-algorithm", "bogus"},
                              "-algorithm: 'bogus' is neither a number nor one of scatter, grid, triangle"},
                      BadCase{{"-color", "White"}, "-color: 'White' is neither a number nor one of white, orchid"},
                      BadCase{{"-size", "large"}, "-size: 'large' is not a whole number"},
                      BadCase{{"-delay", "soon"}, "-delay: 'soon' is not a whole number"},
                      BadCase{{"-delay"}, "-delay needs a value"},
                      BadCase{{"-display"}, "-display needs a value"},
                      BadCase{{"-display", ""}, "-display: '' names no display"},
                      BadCase{{"-visual", "purple"}, "-visual: 'purple' is no visual"},
                      BadCase{{"-visual", "0x"}, "-visual: '0x' is no visual"},
                      BadCase{{"-fps=1"}, "-fps takes no value"},
                      BadCase{{"-mono=yes"}, "-mono takes no value"},
                      BadCase{{"-geometry", "big"}, "-geometry: 'big' is not WIDTHxHEIGHT"},
                      BadCase{{"-geometry", ""}, "-geometry: '' is not WIDTHxHEIGHT"},
                      BadCase{{"-geometry", "640x"}, "'640x' is not WIDTHxHEIGHT"},
                      BadCase{{"-geometry", "640"}, "'640' is not WIDTHxHEIGHT"},
                      BadCase{{"-geometry", "640x480+10"}, "'640x480+10' is not WIDTHxHEIGHT"},
                      BadCase{{"-geometry", "+1+2+3"}, "'+1+2+3' is not WIDTHxHEIGHT"},
                      BadCase{{"-geometry", "640x480 "}, "'640x480 ' is not WIDTHxHEIGHT"},
                      BadCase{{"-geometry", "0x480"}, "-geometry: '0x480' has no size"},
                      BadCase{{"-geometry", "99999999999999999999x2"}, "is larger than the X screen can be"},
                      BadCase{{"-geometry", "+40000+0"}, "is larger than the X screen can be"},
                      BadCase{{"-root", "-pair"}, "-pair opens windows of its own; it has no meaning with -root"},
                      BadCase{{"-pair", "-window-id", "7"},
                              "-pair opens windows of its own; it has no meaning with -window-id"},
                      BadCase{{"-geometry", "10x10", "-root"}, "-geometry places the hack's own window"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return NameOf(info.param.args, info.index); });

TEST(HackOptions, UsageListsEveryOptionWithItsRangeAndDefault) {
  const std::string usage = Usage();
  // The blank after "-window" matters: without it the entry for "-window-id" would satisfy the
  // search.
  for (const char* mode : {"-root", "-window ", "-window-id ID", "-seed N", "--help", "--version", "-display NAME",
                           "-fps", "-delay US", "-mono", "-visual NAME", "-install", "-pair", "-geometry WxH+X+Y"})
    EXPECT_NE(usage.find(mode), std::string::npos) << mode;
  for (const SettingRow& row : kSettings) {
    const SettingRow* o = &row;
    if (row.kind == SettingKind::Switch) {
      const std::string line = std::string("-") + o->option + ", -" + o->offOption;
      // The default is shown as the option that is in force, so a switch that is off by default
      // names its off option.
      const std::string byDefault = std::string("default: -") + (row.defaultValue ? o->option : o->offOption);
      const auto at = usage.find(line);
      // The search result is used as a start position next, and substr throws when that is npos,
      // so the test has to stop here.
      ASSERT_NE(at, std::string::npos) << line;
      // Cut at the end of the line, so that another switch's default further down cannot satisfy
      // the check. On a last line with no line end the length is huge, and substr shortens it to
      // what is there.
      EXPECT_NE(usage.substr(at, usage.find('\n', at) - at).find(byDefault), std::string::npos) << line;
    } else {
      const std::string line = std::string("-") + o->option + (o->choices ? " NAME|N" : " N");
      // For Size this makes "0..20, default 2", to be found on the line with "-size N".
      const std::string range = std::to_string(row.min) + ".." + std::to_string(row.max) + ", default " +
                                std::to_string(row.defaultValue);
      const auto at = usage.find(line);
      ASSERT_NE(at, std::string::npos) << line;
      EXPECT_NE(usage.substr(at, usage.find('\n', at) - at).find(range), std::string::npos) << line;
      // Each choice by number and name, after the option's line.
      for (int value = row.min; o->choices && value <= row.max; ++value) {
        // ChoiceName gives null for a setting without named choices, and a null cannot be added to
        // a string; the test of o->choices in the loop's condition keeps such rows out. For
        // Algorithm the first entry is "0 scatter".
        const std::string entry = std::to_string(value) + " " + ChoiceName(row, static_cast<std::uint32_t>(value));
        EXPECT_NE(usage.find(entry, at), std::string::npos) << entry;
      }
    }
  }
}

// Start-up loads the options' settings whole: every value arrives as given,
// no default applied over one (as the registry's first-run test never fired
// for them: Transparent's minimum of 1).
TEST(OptionsStore, LoadGivesTheOptionsValues) {
  // Three lines: all defaults, every numeric setting at its low end, and everything at its high
  // end. The "0" for Transparent is clamped to 1 by the parser, so it too is the low end.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-size", "0", "-algorithm", "0", "-transparent", "0", "-fast", "0", "-color", "0"},
        {"-size", "20", "-algorithm", "12", "-transparent", "10", "-fast", "50", "-color", "10", "-any-key",
         "-random"}}) {
    const HackOptions options = ParseHackOptions(args);
    FixedSettingsStore store(options.settings);
    // Starts out as a fresh Settings and not as a copy of the options, so a value that Load left
    // out would show up in the lines that differ from the defaults.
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
  // 7 differs from the default 12, and this object's Size was never set to 4, so a store that did
  // take the save would be found out by both checks below.
  other.Algorithm = 7;
  // Called although CanSave is false: a caller that does not ask first must do no harm.
  store.Save(other);
  Settings loaded;
  store.Load(loaded);
  EXPECT_EQ(loaded.Size, 4);
  EXPECT_EQ(loaded.Algorithm, 12);
}

// Enter, space, letters in both cases, digits, function keys, a modifier and an arrow are sampled,
// and each must come back as Key::Other.
TEST(Keys, EscapeIsTheOnlyKeyThatReadsEscape) {
  const std::pair<KeySym, Key> cases[] = {
      {XK_Escape, Key::Escape}, {XK_Return, Key::Other}, {XK_KP_Enter, Key::Other}, {XK_space, Key::Other},
      {XK_a, Key::Other},       {XK_Z, Key::Other},      {XK_0, Key::Other},        {XK_9, Key::Other},
      {XK_F1, Key::Other},      {XK_F12, Key::Other},    {XK_Shift_L, Key::Other},  {XK_Left, Key::Other}};
  // A failure prints the keysym as a number, to be looked up in the X11 header.
  for (const auto& [key, code] : cases) EXPECT_EQ(KeyOf(key), code) << key;
}

}  // namespace
}  // namespace ollindra::x11
