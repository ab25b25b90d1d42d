// The settings file of ollindra-wayland: its lines (good, bad, unknown,
// without '=', spaced, repeated), the command line over it, and the text
// --write-config writes, read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wayland/SettingsFile.h"

namespace ollindra::wayland {
namespace {

// Runs settings text through ApplySettingsText and compares both the options it leaves and the
// complaints it adds. Each LineCase is one run of the parameterized test and starts from fresh
// options, so a value no line sets must still be the default. The other tests chain more steps:
// one hands the options read from text to ParseWaylandOptions as its starting point, the other
// turns options into text with SettingsText and reads that back.
struct LineCase {
  const char* name;
  std::string text;
  // What counts after it: size, algorithm, any-key, outputs.
  int size;
  int algorithm;
  bool anyKey;
  std::vector<std::string> outputs;
  // The complaints, each by a piece of its text ("" for none).
  std::vector<std::string> said;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase; without it a case prints as raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class SettingsLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SettingsLines, AreAppliedOrReportedAndSkipped) {
  const LineCase& c = GetParam();
  WaylandOptions options;
  std::vector<std::string> complaints;
  ApplySettingsText(c.text, "/home/u/.config/ollindra/ollindra.conf", &options, &complaints);
  EXPECT_EQ(options.settings.Size, c.size);
  EXPECT_EQ(options.settings.Algorithm, c.algorithm);
  EXPECT_EQ(options.settings.Key_Exit, c.anyKey);
  EXPECT_EQ(options.outputs, c.outputs);
  // The assertion ends the test on a mismatch, because the loop below uses one index for both
  // lists. Complaints must also come in the order expected.
  ASSERT_EQ(complaints.size(), c.said.size()) << (complaints.empty() ? "" : complaints[0]);
  for (std::size_t i = 0; i < complaints.size(); ++i)
    EXPECT_NE(complaints[i].find(c.said[i]), std::string::npos) << complaints[i];
}

// Stands in the cases wherever the text must leave the size alone.
const int kSize = DefaultSettings().Size;
const int kAlgorithm = DefaultSettings().Algorithm;

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLines,
    ::testing::Values(
        LineCase{"Empty", "", kSize, kAlgorithm, false, {}, {}},
        LineCase{"CommentsBlanksAndSpaces",
                 "# a comment\n\n   \n  size   =  5   # five\n\talgorithm=grid\r\nany-key = on\n"
                 "outputs = DP-1,HDMI-A-1\n",
                 5, 1, true, {"DP-1", "HDMI-A-1"}, {}},
        LineCase{"ChoiceByNumberSwitchWordsAndDashes",
                 "--algorithm = 3\n-any-key = yes\nno-random = false\n", kSize, 3, true, {}, {}},
        LineCase{"NumberPulledIntoRange", "size = 99\n", 20, kAlgorithm, false, {}, {}},
        LineCase{"BadValueSkippedTheRestKept", "size = 4\nsize = big\nalgorithm = grid\n", 4, 1, false, {},
                 {"ollindra.conf:2: -size: 'big' is not a whole number; the line is skipped"}},
        LineCase{"BadChoiceAndSwitch", "algorithm = Grid\nany-key = maybe\nsize = 3\n", 3, kAlgorithm, false, {},
                 {"ollindra.conf:1: -algorithm: 'Grid' is neither", "ollindra.conf:2: any-key: 'maybe' is neither on nor off"}},
        LineCase{"UnknownOption", "idle = 5\nwindow-id = 3\nsize = 1\n", 1, kAlgorithm, false, {},
                 {"ollindra.conf:1: unknown option 'idle'", "ollindra.conf:2: unknown option 'window-id'"}},
        LineCase{"MissingEqualsAndName", "size 5\n= 5\nalgorithm = 2\n", kSize, 2, false, {},
                 {"ollindra.conf:1: 'size 5' is not 'option = value'", "ollindra.conf:2: '= 5' names no option"}},
        LineCase{"EmptyValues", "size =\noutputs =\n", kSize, kAlgorithm, false, {},
                 {"ollindra.conf:1: -size: '' is not a whole number", "ollindra.conf:2: --outputs: '' has an empty"}},
        LineCase{"DuplicatesTheLaterCounts", "size = 3\nany-key = on\nsize = 7\nno-any-key = on\n", 7, kAlgorithm,
                 false, {},
                 {"ollindra.conf:3: size again: line 1 no longer counts",
                  "ollindra.conf:4: any-key again: line 2 no longer counts"}},
        LineCase{"NoNewlineAtTheEnd", "size = 6", 6, kAlgorithm, false, {}, {}}));

TEST(SettingsFile, TheCommandLineWinsOverIt) {
  WaylandOptions fromFile;
  std::vector<std::string> complaints;
  ApplySettingsText("size = 5\nalgorithm = grid\noutputs = DP-1\nany-key = on\n", "f", &fromFile, &complaints);
  // The file's options are the base, and only what is given here changes them. --outputs replaces
  // the file's list instead of adding to it, so DP-1 is gone.
  const WaylandOptions options = ParseWaylandOptions({"-size", "9", "--outputs", "HDMI-A-1", "-no-any-key"}, fromFile);
  EXPECT_EQ(options.settings.Size, 9);
  EXPECT_EQ(options.settings.Algorithm, 1);  // the file's, the command line said nothing
  EXPECT_FALSE(options.settings.Key_Exit);
  EXPECT_EQ(options.outputs, std::vector<std::string>{"HDMI-A-1"});
}

TEST(SettingsFile, WrittenTextReadsBackAsWritten) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-size", "0", "-algorithm", "spiral-drift", "-color", "carnival", "-any-key",
                                     "-random", "-fast", "50", "-transparent", "1", "--outputs", "DP-1,DP-2",
                                     "-seed", "18446744073709551615"}}) {
    const WaylandOptions given = ParseWaylandOptions(args);
    const std::string text = SettingsText(given);
    // Starts from the defaults, not from the given options, so a changed value that the text
    // leaves out shows up as a difference below.
    WaylandOptions read;
    std::vector<std::string> complaints;
    ApplySettingsText(text, "f", &read, &complaints);
    // The streamed message is evaluated only when the check fails, so complaints[0] is read only
    // if there is one.
    EXPECT_TRUE(complaints.empty()) << complaints[0];
    EXPECT_EQ(StoredValues(read.settings), StoredValues(given.settings)) << text;
    EXPECT_EQ(read.outputs, given.outputs);
    EXPECT_EQ(read.seed, given.seed);
  }
  const std::string defaults = SettingsText(WaylandOptions{});
  for (const char* line : {"\nsize = 2\n", "\nalgorithm = masked\n", "\ncolor = white\n", "\nany-key = off\n",
                           "\n# outputs = DP-1,HDMI-A-1\n"})
    EXPECT_NE(defaults.find(line), std::string::npos) << line;
  // The search covers the whole text, so not even a commented seed line may appear.
  EXPECT_EQ(defaults.find("seed ="), std::string::npos);
}

}  // namespace
}  // namespace ollindra::wayland
