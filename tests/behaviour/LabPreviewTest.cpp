// The lab's preview commands. The lab is a native tool, so this file is empty
// in the Windows builds.
#ifdef OLLINDRA_HAVE_LAB

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/lab/Lab.h"
#include "engine/SnowField.h"
#include "platform/sim/MemoryScreen.h"
#include "preview/PreviewEngine.h"
#include "tests/CasePrinting.h"
#include "tests/Rigs.h"
#include "tests/behaviour/PngPicture.h"

namespace ollindra::lab {
namespace {

using testing::LabResult;
using testing::PngPicture;
using testing::ReadPngPicture;
using testing::RunLabWords;

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "ollindra-lab-preview-" + name; }

TEST(LabPreviewSlotsTest, PrintsTheLayoutOfTheUsualWindow) {
  const LabResult r = RunLabWords({"preview-slots", "--window", "152x112"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], "9 12 64");
  EXPECT_EQ(lines[1], "0 70 50");
  EXPECT_EQ(lines[2], "1 82 50");
  EXPECT_EQ(lines[8], "7 82 50");
  EXPECT_EQ(lines[9], "8 94 50");
}

TEST(LabPreviewSlotsTest, EmptyAndTallWindowsStayInTheList) {
  EXPECT_EQ(RunLabWords({"preview-slots", "--window", "0x0"}).out, "0 0 0\n0 0 0\n");
  const LabResult tall = RunLabWords({"preview-slots", "--window", "100x1000"});
  EXPECT_EQ(tall.code, 0);
  EXPECT_EQ(tall.out.substr(0, tall.out.find('\n')), "120 8 340");
}

TEST(LabPreviewTest, WritesThePreviewBitmapAfterTheSteps) {
  const std::string path = TempPath("raw.png");
  const LabResult r = RunLabWords({"preview", "--window", "152x112", "--steps", "3", "--seed", "4", "--out", path});
  ASSERT_EQ(r.code, 0) << r.err;
  const PngPicture picture = ReadPngPicture(path);
  ASSERT_EQ(picture.width, 152u);
  ASSERT_EQ(picture.height, 112u);

  // The same run straight on the engine.
  sim::MemoryScreen factory(1, 1, [](int, int) { return Argb{0}; });
  SnowField f;
  PreviewField p;
  f.Rng.Seed(4);
  PreviewSetUp(f, p, 152, 112, [&factory](int w, int h) { return factory.NewBitmap(w, h); });
  for (int i = 0; i < 3; ++i) PreviewStep(f, p);
  const auto& bitmap = static_cast<const sim::MemoryBitmap&>(*p.PreviewBitmap);
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 152; ++x) ASSERT_EQ(picture.pixels[y * 152 + x], bitmap.Pixel(x, y)) << x << ',' << y;
  std::remove(path.c_str());
}

TEST(LabPreviewTest, AsTheWindowShowsIt) {
  const std::string path = TempPath("window.png");
  ASSERT_EQ(RunLabWords({"preview", "--window", "152x112", "--steps", "0", "--as-window", "--out", path}).code, 0);
  const PngPicture before = ReadPngPicture(path);
  ASSERT_EQ(before.pixels.size(), 152u * 112u);
  for (const Argb c : before.pixels) ASSERT_EQ(c, kPreviewBackground);

  ASSERT_EQ(RunLabWords({"preview", "--window", "152x112", "--steps", "1", "--as-window", "--out", path}).code, 0);
  const PngPicture after = ReadPngPicture(path);
  ASSERT_EQ(after.pixels.size(), 152u * 112u);
  // The flake in slot 0 has been blended onto the opaque window: still
  // opaque, lighter where the flake is.
  int lighter = 0;
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 152; ++x) {
      const Argb c = after.pixels[y * 152 + x];
      ASSERT_EQ(c >> 24, 255u);
      const bool inSlot = x >= 70 && x < 82 && y >= 50 && y < 62;
      if (!inSlot) {
        ASSERT_EQ(c, kPreviewBackground) << x << ',' << y;
      } else if (c != kPreviewBackground) {
        ++lighter;
      }
    }
  EXPECT_GT(lighter, 0);
  std::remove(path.c_str());
}

// The paced run: the counts of one second of the usual window, and the
// picture the same paints give straight on the animation.
TEST(LabPreviewRunTest, OneSecondOfTheUsualWindow) {
  const std::string path = TempPath("run.png");
  const LabResult r = RunLabWords({"preview-run", "--window", "152x112", "--ms", "1000", "--seed", "4", "--out", path});
  ASSERT_EQ(r.code, 0) << r.err;
  // Paints at 0, 30, ... 990 ms, the first before set-up; repaint requests
  // every 10 ms from 30 ms; flakes at paints 6, 11, ... after set-up.
  EXPECT_EQ(r.out, "paints 34\nflakes 6\nfirst-flake-ms 180\ninvalidations 98\npassword-checks 0\n");

  const PngPicture picture = ReadPngPicture(path);
  ASSERT_EQ(picture.width, 152u);
  ASSERT_EQ(picture.height, 112u);
  sim::MemoryScreen model(152, 112, [](int, int) { return MakeArgb(255, 0, 0, 0); });
  SnowField f;
  PreviewField p;
  f.Rng.Seed(4);
  PreviewSetUp(f, p, 152, 112, [&model](int w, int h) { return model.NewBitmap(w, h); });
  const auto graphics = model.NewGraphics();
  for (int paint = 0; paint < 33; ++paint) PreviewPaint(f, p, *graphics);
  EXPECT_EQ(picture.pixels, model.Pixels());
  std::remove(path.c_str());
}

TEST(LabPreviewRunTest, AKeyEndsItUnlessThePasswordCheckRefuses) {
  const std::string path = TempPath("key.png");
  const LabResult allowed =
      RunLabWords({"preview-run", "--window", "152x112", "--ms", "2000", "--key-at", "500", "--out", path});
  ASSERT_EQ(allowed.code, 0) << allowed.err;
  EXPECT_NE(allowed.out.find("password-checks 1\nended-ms 540\n"), std::string::npos) << allowed.out;

  const LabResult refused = RunLabWords(
      {"preview-run", "--window", "152x112", "--ms", "2000", "--key-at", "500", "--refuse", "--out", path});
  ASSERT_EQ(refused.code, 0) << refused.err;
  EXPECT_NE(refused.out.find("paints 67\n"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("password-checks 1\n"), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("ended-ms"), std::string::npos) << refused.out;
  std::remove(path.c_str());
}

struct BadCase {
  std::vector<std::string> words;
  const char* named;
};
// Cases are named by their values (raw bytes otherwise).
void PrintTo(const BadCase& c, std::ostream* os) { *os << testing::Words(c.words); }

class LabPreviewBadArgumentsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(LabPreviewBadArgumentsTest, OneLineNamingTheArgument) {
  const LabResult r = RunLabWords(GetParam().words);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_NE(r.err.find(GetParam().named), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    LabPreviewCommandLines, LabPreviewBadArgumentsTest,
    ::testing::Values(BadCase{{"preview-slots"}, "--window"},
                      BadCase{{"preview-slots", "--window", "152"}, "--window"},
                      BadCase{{"preview-slots", "--window", "-1x5"}, "--window"},
                      BadCase{{"preview-slots", "--window", "99999x5"}, "--window"},
                      BadCase{{"preview", "--window", "0x10", "--steps", "1", "--out", "x.png"}, "--window"},
                      BadCase{{"preview", "--window", "10x10", "--out", "x.png"}, "--steps"},
                      BadCase{{"preview", "--window", "10x10", "--steps", "-1", "--out", "x.png"}, "--steps"},
                      BadCase{{"preview", "--window", "10x10", "--steps", "1"}, "--out"},
                      BadCase{{"preview", "--window", "10x10", "--steps", "1", "--seed", "x", "--out", "x.png"},
                              "--seed"},
                      BadCase{{"preview-run", "--window", "10x10", "--out", "x.png"}, "--ms"},
                      BadCase{{"preview-run", "--window", "10x10", "--ms", "0", "--out", "x.png"}, "--ms"},
                      BadCase{{"preview-run", "--window", "10x0", "--ms", "10", "--out", "x.png"}, "--window"},
                      BadCase{{"preview-run", "--window", "10x10", "--ms", "10", "--key-at", "11", "--out", "x.png"},
                              "--key-at"},
                      BadCase{{"preview-run", "--window", "10x10", "--ms", "10", "--refuse", "1", "--out", "x.png"},
                              "1"}));

}  // namespace
}  // namespace ollindra::lab

#endif  // OLLINDRA_HAVE_LAB
