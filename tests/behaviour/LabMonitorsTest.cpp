// The lab's run command over several monitors. Native builds only.
#ifdef OLLINDRA_HAVE_LAB

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/lab/Lab.h"
#include "platform/sim/SimDesktop.h"
#include "tests/Rigs.h"
#include "tests/behaviour/PngPicture.h"

namespace ollindra::lab {
namespace {

using testing::LabResult;
using testing::PngPicture;
using testing::ReadPngPicture;
using testing::RunLabWords;

// 1024 x 768 at (-1024, -100) and the 1280 x 800 primary: the pictures are
// the 2304 x 900 box around both, grey where no monitor is (below the left
// one, above the primary), with snow on both monitors after two seconds.
TEST(LabRunMonitorsTest, PicturesShowTheWholeVirtualScreen) {
  const std::string dir = ::testing::TempDir() + "ollindra-lab-run-monitors";
  std::filesystem::remove_all(dir);
  const LabResult r = RunLabWords({"run", "--monitors", "1024x768@-1024,-100+1280x800@0,0", "--seconds", "2", "--seed",
                                   "3", "--fast", "50", "--size", "10", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  const PngPicture p = ReadPngPicture(dir + "/t00002.000-second.png");
  ASSERT_EQ(p.width, 2304u);
  ASSERT_EQ(p.height, 900u);
  EXPECT_EQ(p.At(0, 899), sim::kOutsideMonitors);      // below the left monitor
  EXPECT_EQ(p.At(2303, 0), sim::kOutsideMonitors);     // above the primary
  EXPECT_EQ(p.At(1024 + 1279, 99), sim::kOutsideMonitors);
  // The desktop's red stays below 41; the white flakes blend far above it.
  auto snowIn = [&p](unsigned left, unsigned top, unsigned width, unsigned height) {
    long snow = 0;
    for (unsigned y = top; y < top + height; ++y)
      for (unsigned x = left; x < left + width; ++x) snow += ((p.At(x, y) >> 16) & 0xFF) > 60 ? 1 : 0;
    return snow;
  };
  EXPECT_GT(snowIn(0, 0, 1024, 768), 100);
  EXPECT_GT(snowIn(1024, 100, 1280, 800), 100);
}

// A monitor at 200 %: its exit wipe steps 20 pixels at a time, so a
// 2160-row monitor is wiped in 108 steps of 30 ms, as a 1080-row one at
// 100 % is.
TEST(LabRunMonitorsTest, AMonitorsDpiScalesItsWipe) {
  const std::string dir = ::testing::TempDir() + "ollindra-lab-run-dpi";
  for (const auto& [layout, closed] : {std::pair<const char*, const char*>{"640x2160@0,0/192", "closed at 4.240"},
                                       {"640x2160@0,0", "closed at 7.480"},
                                       {"640x1080@0,0/96", "closed at 4.240"}}) {
    std::filesystem::remove_all(dir);
    const LabResult r = RunLabWords({"run", "--monitors", layout, "--seconds", "8", "--escape-at", "1", "--out", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(closed), std::string::npos) << layout << ": " << r.out;
  }
}

TEST(LabRunMonitorsTest, BadLayoutsAreUsageErrors) {
  for (const char* layout : {"1024x768@-1024,-100", "1280x800", "1280x800@0,0+", "1280x800@0,0+640x480@100,100",
                             "1280x800@0,0+0x480@1280,0", "1280x800@0,0+640x480@1280", "x@0,0",
                             "1280x800@0,0+640x480@20000,0", "1280x800@0,0+640x480@16000,0", "1280x800@0,0/",
                             "1280x800@0,0/23", "1280x800@0,0/961", "1280x800@0,0/96/96", "1280x800/96@0,0"}) {
    const LabResult r = RunLabWords({"run", "--monitors", layout, "--seconds", "1", "--out", "x"});
    EXPECT_EQ(r.code, 2) << layout;
    EXPECT_NE(r.err.find("--monitors"), std::string::npos) << layout << ": " << r.err;
  }
  // Sixteen monitors are taken, a seventeenth is refused.
  std::string layout = "100x100@0,0";
  for (int i = 1; i < 16; ++i) layout += "+100x100@" + std::to_string(i * 100) + ",0";
  EXPECT_EQ(RunLabWords({"run", "--monitors", layout, "--seconds", "1", "--out", ::testing::TempDir() + "ollindra-lab-16"})
                .code,
            0);
  const LabResult many = RunLabWords({"run", "--monitors", layout + "+100x100@1600,0", "--seconds", "1", "--out", "x"});
  EXPECT_EQ(many.code, 2);
  EXPECT_NE(many.err.find("at most 16 monitors"), std::string::npos) << many.err;
  const LabResult both =
      RunLabWords({"run", "--screen", "640x480", "--monitors", "640x480@0,0", "--seconds", "1", "--out", "x"});
  EXPECT_EQ(both.code, 2);
}

}  // namespace
}  // namespace ollindra::lab

#endif  // OLLINDRA_HAVE_LAB
