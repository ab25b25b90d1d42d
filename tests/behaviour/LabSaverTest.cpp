// The lab's ticks and run commands, through RunLab. Native builds only.
#ifdef OLLINDRA_HAVE_LAB

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/lab/Lab.h"
#include "settings/SettingsTable.h"
#include "tests/CasePrinting.h"
#include "tests/Rigs.h"

namespace ollindra::lab {
namespace {

using testing::LabResult;
using testing::RunLabWords;

struct TicksCase {
  std::vector<std::string> args;
  int code;
  std::string out;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const TicksCase& c, std::ostream* os) { *os << testing::Words(c.args); }

class LabTicksTest : public ::testing::TestWithParam<TicksCase> {};

// A 28 x 16 field (640 x 360 at Size 2, as on 1920 x 1080): row-major
// 28 x 17 positions, the triangle 153, the rings 217, each five ticks; the
// random walk places 29 x 17 flakes and completes on the phase-0 tick after
// the last. 640 x 480 at Size 20: 10 x 9 positions.
TEST_P(LabTicksTest, CountsTheTicksOfOneLayout) {
  std::vector<std::string> words{"ticks"};
  words.insert(words.end(), GetParam().args.begin(), GetParam().args.end());
  const LabResult r = RunLabWords(words);
  EXPECT_EQ(r.code, GetParam().code) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LabTicksTest,
    ::testing::Values(
        TicksCase{{"--screen", "640x360", "--size", "2", "--algorithm", "1"}, 0, "2380\n"},
        TicksCase{{"--screen", "640x360", "--size", "2", "--algorithm", "7", "--seed", "9"}, 0, "2380\n"},
        TicksCase{{"--screen", "640x360", "--size", "2", "--algorithm", "2"}, 0, "765\n"},
        TicksCase{{"--screen", "640x360", "--size", "2", "--algorithm", "3"}, 0, "1085\n"},
        TicksCase{{"--screen", "640x360", "--size", "2", "--algorithm", "5"}, 0, "1085\n"},
        TicksCase{{"--screen", "640x360", "--size", "2", "--algorithm", "0", "--seed", "4"}, 0, "2466\n"},
        TicksCase{{"--screen", "640x480", "--size", "20", "--algorithm", "10", "--params", "0.5,0.5,0.5"}, 0,
                  "450\n"},
        TicksCase{{"--screen", "640x360", "--size", "2", "--algorithm", "13"}, 1, ""},
        TicksCase{{"--screen", "0x1080", "--size", "2", "--algorithm", "1"}, 2, ""},
        TicksCase{{"--screen", "1920x1080", "--size", "2"}, 2, ""}));

std::string FreshDir(const std::string& name) {
  const std::string dir = ::testing::TempDir() + "ollindra-lab-run-" + name;
  std::filesystem::remove_all(dir);
  return dir;
}

std::set<std::string> Files(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Escape at 1 s on a 480-row screen: 48 strip steps of 30 ms, so the saver
// closes at 2.440 s; a picture every second until then, and one at each end
// of the wipe.
TEST(LabRunTest, EscapeEndsTheRunThroughTheWipe) {
  const std::string dir = FreshDir("escape");
  const LabResult r = RunLabWords({"run", "--screen", "640x480", "--seconds", "5", "--seed", "3", "--escape-at",
                                   "1", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "wrote 5 pictures to " + dir + "\nclosed at 2.440\n");
  EXPECT_EQ(Files(dir), (std::set<std::string>{"t00000.000-second.png", "t00001.000-second.png",
                                                "t00001.000-wipe-start.png", "t00002.000-second.png",
                                                "t00002.440-wipe-end.png"}));
}

TEST(LabRunTest, WithoutEscapeTheSaverKeepsRunning) {
  const std::string dir = FreshDir("plain");
  const LabResult r = RunLabWords({"run", "--screen", "320x200", "--seconds", "6", "--fast", "50", "--algorithm",
                                   "1", "--size", "20", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("closed"), std::string::npos);
  // 10 x 7 positions, 2 ms a tick: the pattern completes at 0.700 s, and its
  // 20-step wipe ends at 1.300 s.
  const std::set<std::string> files = Files(dir);
  EXPECT_TRUE(files.count("t00000.700-wipe-start.png"));
  EXPECT_TRUE(files.count("t00001.300-wipe-end.png"));
  EXPECT_TRUE(files.count("t00006.000-second.png"));
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every display off from 2 s to 5 s: the pictures of that time are one and
// the same, and nothing ticked or drew meanwhile.
TEST(LabRunTest, NothingMovesWhileTheDisplaysAreOff) {
  const std::string dir = FreshDir("display-off");
  const LabResult r = RunLabWords({"run", "--screen", "320x200", "--seconds", "7", "--fast", "50", "--algorithm",
                                   "1", "--size", "20", "--display-off", "2-5", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("while off: 0 ticks, 0 draws\n"), std::string::npos) << r.out;
  const std::string atOff = FileBytes(dir + "/t00002.000-second.png");
  ASSERT_FALSE(atOff.empty());
  for (const char* name : {"t00003.000-second.png", "t00004.000-second.png", "t00005.000-second.png"})
    EXPECT_EQ(FileBytes(dir + "/" + name), atOff) << name;
  EXPECT_NE(FileBytes(dir + "/t00007.000-second.png"), atOff);
}

// The setting options are the settings table's: each byte setting takes a
// value (here the largest of its range), each switch none.
TEST(LabRunTest, EverySettingOfTheTableIsAnOption) {
  for (const SettingRow& row : kSettings) {
    std::vector<std::string> words{"run", "--screen", "64x48", "--seconds", "1", "--out", FreshDir(row.option),
                                   std::string("--") + row.option};
    if (row.kind == SettingKind::Byte) words.push_back(std::to_string(row.max));
    const LabResult r = RunLabWords(words);
    EXPECT_EQ(r.code, 0) << row.option << ": " << r.err;
  }
}

TEST(LabRunTest, BadArgumentsAreUsageErrors) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"run", "--screen", "640x480", "--seconds", "0", "--out", "x"},
        std::vector<std::string>{"run", "--screen", "640x480", "--seconds", "2"},
        std::vector<std::string>{"run", "--screen", "640x480", "--seconds", "2", "--escape-at", "-1", "--out", "x"},
        std::vector<std::string>{"run", "--screen", "640x480", "--seconds", "2", "--fast", "256", "--out", "x"},
        std::vector<std::string>{"run", "--screen", "640x480", "--seconds", "2", "--display-off", "5-3", "--out", "x"},
        std::vector<std::string>{"run", "--screen", "640x480", "--seconds", "2", "--display-off", "5", "--out", "x"},
        std::vector<std::string>{"run", "--screen", "640x480", "--seconds", "2", "--any-key=1", "--out", "x"}}) {
    std::filesystem::remove_all("x");
    const LabResult r = RunLabWords(words);
    EXPECT_EQ(r.code, 2) << words[4];
    EXPECT_NE(r.err, "");
    EXPECT_FALSE(std::filesystem::exists("x")) << "a usage error wrote its folder: " << words[4];
  }
}

}  // namespace
}  // namespace ollindra::lab

#endif  // OLLINDRA_HAVE_LAB
