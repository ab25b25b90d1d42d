// The lab's commands, run through RunLab over string streams. The lab is a
// native tool, so this file is empty in the Windows builds.
#ifdef OLLINDRA_HAVE_LAB

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/lab/Lab.h"
#include "tests/CasePrinting.h"
#include "tests/Rigs.h"
#include "tests/behaviour/PngPicture.h"

namespace ollindra::lab {
namespace {

using testing::LabResult;
using testing::PngPicture;
using testing::ReadPngPicture;
using testing::RunLabWords;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "ollindra-lab-" + name; }

// --- Geometry --------------------------------------------------------------

struct GeometryCase {
  const char* screen;
  const char* size;
  const char* expected;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.screen << " size " << c.size; }

class LabGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(LabGeometryTest, PrintsTheGeometryRule) {
  const GeometryCase& c = GetParam();
  const LabResult r = RunLabWords({"geometry", "--screen", c.screen, "--size", c.size});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, c.expected);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(LabScreens, LabGeometryTest,
                         ::testing::Values(GeometryCase{"1920x1080", "2", "28 16 68 68\n"},
                                           GeometryCase{"1600x1200", "20", "10 8 160 160\n"},
                                           GeometryCase{"1024x768", "0", "30 22 34 34\n"},
                                           GeometryCase{"1x1", "0", "30 30 0 0\n"}));

// --- Flake -------------------------------------------------------------------

const std::vector<std::string> kWorked = {"flake", "--side", "10", "--params", "0.5,0.5,0.5"};

std::vector<std::string> With(std::vector<std::string> words, std::initializer_list<std::string> more) {
  words.insert(words.end(), more);
  return words;
}

TEST(LabFlakeTest, OneLinePerSpritePixelXOuterYInner) {
  const LabResult r = RunLabWords(kWorked);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 100u);
  int n = 0;
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y) {
      std::istringstream in(lines[n++]);
      int gx, gy, a, red, green, blue;
      ASSERT_TRUE(in >> gx >> gy >> a >> red >> green >> blue) << lines[n - 1];
      EXPECT_EQ(gx, x);
      EXPECT_EQ(gy, y);
    }
  // Defaults: Transparent 10, Color_s 0.
  EXPECT_TRUE(HasLine(r.out, "3 4 91 255 255 255"));
  EXPECT_TRUE(HasLine(r.out, "5 0 0 0 0 0"));  // on the unit circle: transparent, colour never written
}

struct FlakeCase {
  std::vector<std::string> extra;
  std::vector<std::string> expectedLines;
};
void PrintTo(const FlakeCase& c, std::ostream* os) { *os << testing::Words(c.extra); }

class LabFlakeCaseTest : public ::testing::TestWithParam<FlakeCase> {};

TEST_P(LabFlakeCaseTest, PrintsTheGeneratorsPixels) {
  std::vector<std::string> words = kWorked;
  words.insert(words.end(), GetParam().extra.begin(), GetParam().extra.end());
  const LabResult r = RunLabWords(words);
  ASSERT_EQ(r.code, 0) << r.err;
  for (const std::string& line : GetParam().expectedLines) EXPECT_TRUE(HasLine(r.out, line)) << line;
}

INSTANTIATE_TEST_SUITE_P(
    LabWorkedExamples, LabFlakeCaseTest,
    ::testing::Values(FlakeCase{{"--color", "1"}, {"3 4 91 70 74 236", "7 6 91 70 74 236", "5 5 0 134 99 249"}},
                      FlakeCase{{"--color", "6"}, {"5 2 91 235 194 235"}},
                      FlakeCase{{"--color", "3", "--cursor", "3,2"}, {"3 4 91 28 107 255", "5 2 91 28 107 255"}},
                      FlakeCase{{"--mono"}, {"3 4 233 255 255 255", "5 0 0 255 255 255"}},
                      FlakeCase{{"--transparent", "5", "--color", "1"}, {"3 4 46 70 74 236"}},
                      // A scheme past 10 writes no colour: the planes keep their zeros.
                      FlakeCase{{"--color", "11"}, {"3 4 91 0 0 0"}}));

TEST(LabFlakeTest, ParamsAreDecimalTextToTheNearestLongDouble) {
  // 5e-1, 0.50 and .5 all read as 0.5; "--name=value" is the same as "--name value".
  const LabResult r = RunLabWords({"flake", "--side=10", "--params=5e-1,0.50,.5", "--color", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "3 4 91 70 74 236"));
}

TEST(LabFlakeTest, SideZeroPrintsNothing) {
  const LabResult r = RunLabWords({"flake", "--side", "0", "--params", "0.5,0.5,0.5"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
}

TEST(LabFlakeTest, NoRowsInSchemeNineStillRenders) {
  const LabResult r = RunLabWords(With(kWorked, {"--color", "9", "--cursor", "4,2", "--rows", "0"}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out).size(), 100u);
}

TEST(LabFlakeTest, PngHoldsTheSamePixels) {
  const std::string path = TempPath("flake.png");
  std::remove(path.c_str());
  const LabResult text = RunLabWords(With(kWorked, {"--color", "1"}));
  const LabResult r = RunLabWords(With(kWorked, {"--color", "1", "--png", path}));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const PngPicture p = ReadPngPicture(path);
  ASSERT_EQ(p.width, 10u);
  ASSERT_EQ(p.height, 10u);
  std::istringstream in(text.out);
  for (int x, y, a, red, green, blue; in >> x >> y >> a >> red >> green >> blue;) {
    EXPECT_EQ(p.At(x, y), MakeArgb(a, red, green, blue)) << x << ',' << y;
  }
  std::remove(path.c_str());
}

TEST(LabFlakeTest, UnwritablePngFailsWithExitCode1) {
  const LabResult r = RunLabWords(With(kWorked, {"--png", "/nonexistent-dir/flake.png"}));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("/nonexistent-dir/flake.png"), std::string::npos);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
}

// --- Pattern -----------------------------------------------------------------

// 1920 x 1080 at Size 2: GridCols 28, GridRows 16, CellSize 68.
std::vector<std::string> Pattern(int algorithm, std::initializer_list<std::string> more = {}) {
  return With({"pattern", "--screen", "1920x1080", "--size", "2", "--algorithm", std::to_string(algorithm)}, more);
}

struct PatternCase {
  int algorithm;
  std::size_t slots;  // lines printed
  std::vector<std::string> expectedLines;
};
void PrintTo(const PatternCase& c, std::ostream* os) { *os << "algorithm " << c.algorithm; }

class LabPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(LabPatternTest, PrintsEverySlotWrittenInOrder) {
  const PatternCase& c = GetParam();
  const LabResult r = RunLabWords(Pattern(c.algorithm));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  EXPECT_EQ(lines.size(), c.slots);
  for (const std::string& line : c.expectedLines) EXPECT_TRUE(HasLine(r.out, line)) << line;
  // Row by row (ring by ring), columns (slots) ascending.
  int lastRow = -1, lastCol = -1;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    int row, col, x, y;
    ASSERT_TRUE(in >> row >> col >> x >> y) << line;
    EXPECT_TRUE(row > lastRow || (row == lastRow && col == lastCol + 1)) << line;
    if (row != lastRow) {
      EXPECT_EQ(col, 0) << line;
    }
    lastRow = row;
    lastCol = col;
  }
}

INSTANTIATE_TEST_SUITE_P(
    LabLayouts, LabPatternTest,
    ::testing::Values(
        // Grids: 17 rows x 29 columns; 202.5 rounds to the even 202.
        PatternCase{1, 17 * 29, {"0 1 69 0", "0 28 1920 0", "3 0 0 202", "16 28 1920 1080"}},
        PatternCase{7, 17 * 29, {"5 1 69 338"}},
        PatternCase{8, 17 * 29, {"1 0 0 68"}},
        // Triangle: row r holds r + 1 slots.
        PatternCase{2, 153, {"0 0 960 0", "1 0 952 68", "1 1 968 68", "4 0 892 270", "4 2 960 270",
                             "4 4 1028 270", "16 0 416 1080", "16 16 1504 1080"}},
        // Rings 0..8 with 6r + 1 slots each.
        PatternCase{3, 225, {"0 0 926 506", "1 0 994 506", "1 1 960 565", "1 3 858 506", "1 6 994 506"}},
        PatternCase{5, 225, {"1 3 858 506"}},
        PatternCase{4, 225, {"1 3 810 506", "1 6 1062 506", "2 0 1062 506", "2 6 742 506"}},
        PatternCase{6, 225, {"1 6 1062 506"}},
        // Zig-zag: offsets 0, +23, 0, -23. Wave: row 0 col 3 at 17, row 1 col 3 at 51.
        PatternCase{9, 17 * 29, {"0 0 0 0", "0 1 69 23", "0 2 137 0", "1 3 206 45"}},
        PatternCase{10, 17 * 29, {"0 3 206 17", "1 3 206 51", "0 7 480 0"}},
        // Mask with all parameters 0: ring 2 loses its odd slots.
        PatternCase{11, 225, {"1 0 994 506", "2 0 1062 506", "2 1 0 0", "2 3 0 0", "2 11 0 0"}},
        PatternCase{12, 225, {"2 5 0 0"}},
        // No such pattern: nothing laid out.
        PatternCase{13, 0, {}}, PatternCase{255, 0, {}}));

TEST(LabPatternTest, JitteredGridFollowsTheSeed) {
  const LabResult a = RunLabWords(Pattern(0, {"--seed", "7"}));
  const LabResult b = RunLabWords(Pattern(0, {"--seed", "7"}));
  const LabResult c = RunLabWords(Pattern(0, {"--seed", "8"}));
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, c.out);
  EXPECT_EQ(Lines(a.out).size(), 17u * 29u);
  // Column 1: 69 - 17 + 0..33.
  std::istringstream in(a.out);
  for (int row, col, x, y; in >> row >> col >> x >> y;)
    if (col == 1) {
      EXPECT_GE(x, 52);
      EXPECT_LE(x, 85);
    }
}

// --- Gallery -----------------------------------------------------------------

TEST(LabGalleryTest, WritesOnePicture) {
  const std::string path = TempPath("gallery.png");
  std::remove(path.c_str());
  const LabResult r = RunLabWords({"gallery", "--out", path, "--side", "24"});
  ASSERT_EQ(r.code, 0) << r.err;
  const PngPicture p = ReadPngPicture(path);
  EXPECT_GT(p.width, 11u * 24u);
  EXPECT_GT(p.height, 6u * 24u);
  // Opaque everywhere: flakes are composited over the background.
  ASSERT_FALSE(p.pixels.empty());
  for (const Argb c : p.pixels) ASSERT_EQ(c >> 24, 255u);
  std::remove(path.c_str());
}

// --- Bad command lines: one line on stderr naming the argument, exit code 2 --

struct BadCase {
  std::vector<std::string> words;
  const char* named;  // the text the error line must contain
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << testing::Words(c.words); }

class LabBadArgumentsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(LabBadArgumentsTest, OneLineNamingTheArgumentAndExitCode2) {
  const BadCase& c = GetParam();
  const LabResult r = RunLabWords(c.words);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    LabCommandLines, LabBadArgumentsTest,
    ::testing::Values(BadCase{{"frobnicate"}, "frobnicate"},
                      BadCase{{"geometry", "--size", "2"}, "--screen"},
                      BadCase{{"geometry", "--screen", "1920x1080"}, "--size"},
                      BadCase{{"geometry", "--screen", "1920", "--size", "2"}, "--screen"},
                      BadCase{{"geometry", "--screen", "0x1080", "--size", "2"}, "--screen"},
                      BadCase{{"geometry", "--screen", "1920x-5", "--size", "2"}, "--screen"},
                      BadCase{{"geometry", "--screen", "axb", "--size", "2"}, "--screen"},
                      BadCase{{"geometry", "--screen", "1920x1080", "--size", "256"}, "--size"},
                      BadCase{{"geometry", "--screen", "1920x1080", "--size", "2x"}, "--size"},
                      BadCase{{"geometry", "--screen", "1920x1080", "--size"}, "--size"},
                      BadCase{{"geometry", "--screen", "1920x1080", "--size", "2", "--bogus", "1"}, "--bogus"},
                      BadCase{{"geometry", "--screen", "1920x1080", "--size", "2", "--size", "3"}, "--size"},
                      BadCase{{"geometry", "stray", "--screen", "1920x1080", "--size", "2"}, "stray"},
                      BadCase{{"flake", "--params", "0.5,0.5,0.5"}, "--side"},
                      BadCase{{"flake", "--side", "10"}, "--params"},
                      BadCase{{"flake", "--side", "2000", "--params", "0.5,0.5,0.5"}, "--side"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,0.5"}, "--params"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,x,0.5"}, "--params"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,inf,0.5"}, "--params"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,,0.5"}, "--params"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,0.5,0.5", "--transparent", "256"},
                              "--transparent"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,0.5,0.5", "--color", "-1"}, "--color"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,0.5,0.5", "--cursor", "3"}, "--cursor"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,0.5,0.5", "--cursor", "3,-2"}, "--cursor"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,0.5,0.5", "--rows", "q"}, "--rows"},
                      BadCase{{"flake", "--side", "10", "--params", "0.5,0.5,0.5", "--mono=yes"}, "--mono"},
                      BadCase{{"flake", "--side", "0", "--params", "0.5,0.5,0.5", "--png", "x.png"}, "--side"},
                      BadCase{{"pattern", "--screen", "1920x1080", "--size", "2"}, "--algorithm"},
                      BadCase{{"pattern", "--screen", "1920x1080", "--size", "2", "--algorithm", "256"},
                              "--algorithm"},
                      BadCase{{"pattern", "--screen", "1920x1080", "--size", "2", "--algorithm", "1", "--seed", "-1"},
                              "--seed"},
                      BadCase{{"pattern", "--screen", "1920x1080", "--size", "2", "--algorithm", "1", "--params",
                               "1,2,3,4"},
                              "--params"},
                      BadCase{{"gallery"}, "--out"},
                      BadCase{{"gallery", "--out", "g.png", "--side", "8"}, "--side"}));

TEST(LabTest, NoCommandIsAUsageError) {
  const LabResult r = RunLabWords({});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("missing command"), std::string::npos);
}

TEST(LabTest, HelpListsEveryCommand) {
  const LabResult r = RunLabWords({"help"});
  EXPECT_EQ(r.code, 0);
  for (const Command& c : Commands()) EXPECT_NE(r.out.find(c.name), std::string::npos) << c.name;
}

}  // namespace
}  // namespace ollindra::lab

#endif  // OLLINDRA_HAVE_LAB
