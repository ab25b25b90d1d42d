// The command line of ollindra-wayland: the settings' options it shares with
// the X11 hack, --outputs, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wayland/WaylandOptions.h"
#include "tests/CasePrinting.h"

namespace ollindra::wayland {
namespace {

// Parses argument lists with ParseWaylandOptions and checks the options that come out, or the
// CommandLineError thrown instead. Good lists are compared field by field, against DefaultSettings
// where nothing was given. Each BadCase is a test of its own that must throw, with a message
// containing the expected piece. The last test searches the text of Usage for options that must be
// listed and one that must not.
TEST(WaylandOptions, TakesTheSettingsByNumberOrNameAndTheOutputs) {
  // Mixes one and two dashes, and values after '=' or as the next argument, since both forms must
  // be read alike.
  const WaylandOptions o = ParseWaylandOptions({"-size", "5", "--algorithm=grid", "-color", "neon", "-any-key",
                                                "--random", "-no-random", "-fast", "99", "-seed", "12",
                                                "--outputs", "DP-1,HDMI-A-1,DP-1"});
  EXPECT_EQ(o.settings.Size, 5);
  EXPECT_EQ(o.settings.Algorithm, 1);
  EXPECT_EQ(o.settings.Color_s, 5);
  EXPECT_TRUE(o.settings.Key_Exit);
  EXPECT_FALSE(o.settings.Rands_Algorithm);  // the last one counts
  EXPECT_EQ(o.settings.Fast, 50);            // pulled into its range
  EXPECT_EQ(o.seed, 12u);
  // DP-1 was named twice: the repeat is dropped and the order of first mention kept.
  EXPECT_EQ(o.outputs, (std::vector<std::string>{"DP-1", "HDMI-A-1"}));
  EXPECT_FALSE(o.help || o.version);
}

TEST(WaylandOptions, NothingGivenIsTheDefaultsOnEveryOutput) {
  const WaylandOptions o = ParseWaylandOptions({});
  EXPECT_EQ(o.settings.Size, DefaultSettings().Size);
  EXPECT_EQ(o.settings.Algorithm, DefaultSettings().Algorithm);
  EXPECT_TRUE(o.outputs.empty());
  EXPECT_FALSE(o.seed);
  EXPECT_TRUE(ParseWaylandOptions({"--help"}).help);
  EXPECT_TRUE(ParseWaylandOptions({"-version"}).version);
}

struct BadCase {
  std::vector<std::string> args;
  const char* said;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const BadCase& c, std::ostream* os) { *os << testing::Words(c.args); }

class WaylandBadOptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(WaylandBadOptions, IsACommandLineErrorThatNamesIt) {
  try {
    ParseWaylandOptions(GetParam().args);
    // Reached only if nothing was thrown; it ends this case alone, as the others run as separate
    // tests.
    FAIL() << "accepted";
  } catch (const CommandLineError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().said), std::string::npos) << e.what();
  }
}

// A missing value and an empty one get different messages. "DP-1," splits into DP-1 and an empty
// name, and one empty name refuses the whole list, also in the middle as in "DP-1,,DP-2". Names
// are matched by exact case, so White is refused although white is among the choices.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaylandBadOptions,
    ::testing::Values(BadCase{{"--outputs"}, "-outputs needs a value"},
                      BadCase{{"--outputs", ""}, "--outputs: '' has an empty output name"},
                      BadCase{{"--outputs", "DP-1,"}, "--outputs: 'DP-1,' has an empty output name"},
                      BadCase{{"--outputs=DP-1,,DP-2"}, "has an empty output name"},
                      BadCase{{"-size", "big"}, "-size: 'big' is not a whole number"},
                      BadCase{{"-color", "White"}, "-color: 'White' is neither a number nor one of white"},
                      BadCase{{"-root"}, "unknown option '-root'"},
                      BadCase{{"-display", ":0"}, "unknown option '-display'"},
                      BadCase{{"--help=yes"}, "-help takes no value"},
                      BadCase{{"DP-1"}, "unexpected argument 'DP-1'"}));

TEST(WaylandOptions, UsageListsTheSettingsAndItsOwnOptions) {
  const std::string usage = Usage();
  for (const char* option : {"-size N", "-algorithm NAME|N", "-color NAME|N", "-any-key, -no-any-key", "-seed N",
                             "--outputs NAME,NAME", "--idle SECONDS", "--write-config", "--autostart on|off",
                             "ollindra/ollindra.conf", "--help", "--version", "Exit codes"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(usage.find("-window-id"), std::string::npos) << "the hack's own options are not this program's";
}

}  // namespace
}  // namespace ollindra::wayland
