// The lab's commands, run through RunLab over string streams. The lab is a
// native tool, so this file is empty in the Windows builds.
#ifdef OLLINDRA_HAVE_LAB

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/lab/Lab.h"

namespace ollindra::lab {
namespace {

struct LabResult {
  int code;
  std::string out;
  std::string err;
};

LabResult Lab(const std::vector<std::string>& words) {
  std::ostringstream out, err;
  const int code = RunLab(words, out, err);
  return {code, out.str(), err.str()};
}

// --- Geometry --------------------------------------------------------------

struct GeometryCase {
  const char* screen;
  const char* size;
  const char* expected;
};

class LabGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(LabGeometryTest, PrintsTheGeometryRule) {
  const GeometryCase& c = GetParam();
  const LabResult r = Lab({"geometry", "--screen", c.screen, "--size", c.size});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, c.expected);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Screens, LabGeometryTest,
                         ::testing::Values(GeometryCase{"1920x1080", "2", "28 16 68 68\n"},
                                           GeometryCase{"1600x1200", "20", "10 8 160 160\n"},
                                           GeometryCase{"1024x768", "0", "30 22 34 34\n"},
                                           GeometryCase{"1x1", "0", "30 30 0 0\n"}));

// --- Bad command lines: one line on stderr naming the argument, exit code 2 --

struct BadCase {
  std::vector<std::string> words;
  const char* named;  // the text the error line must contain
};

class LabBadArgumentsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(LabBadArgumentsTest, OneLineNamingTheArgumentAndExitCode2) {
  const BadCase& c = GetParam();
  const LabResult r = Lab(c.words);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, LabBadArgumentsTest,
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
                      BadCase{{"geometry", "stray", "--screen", "1920x1080", "--size", "2"}, "stray"}));

TEST(LabTest, NoCommandIsAUsageError) {
  const LabResult r = Lab({});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("missing command"), std::string::npos);
}

TEST(LabTest, HelpListsEveryCommand) {
  const LabResult r = Lab({"help"});
  EXPECT_EQ(r.code, 0);
  for (const Command& c : Commands()) EXPECT_NE(r.out.find(c.name), std::string::npos) << c.name;
}

}  // namespace
}  // namespace ollindra::lab

#endif  // OLLINDRA_HAVE_LAB
