// The lab's run command over several monitors. Native builds only.
#ifdef OLLINDRA_HAVE_LAB

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/lab/Lab.h"
#include "platform/sim/SimDesktop.h"

namespace ollindra::lab {
namespace {

struct Result {
  int code;
  std::string out;
  std::string err;
};

Result RunWords(const std::vector<std::string>& words) {
  std::ostringstream out, err;
  const int code = RunLab(words, out, err);
  return {code, out.str(), err.str()};
}

struct Picture {
  unsigned width = 0, height = 0;
  std::vector<Argb> pixels;
  Argb At(unsigned x, unsigned y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture ReadPng(const std::string& path) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return p;
  p.width = image.width;
  p.height = image.height;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    p.pixels.push_back(MakeArgb(rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]));
  return p;
}

// 1024 x 768 at (-1024, -100) and the 1280 x 800 primary: the pictures are
// the 2304 x 900 box around both, grey where no monitor is (below the left
// one, above the primary), with snow on both monitors after two seconds.
TEST(LabRunMonitorsTest, PicturesShowTheWholeVirtualScreen) {
  const std::string dir = ::testing::TempDir() + "ollindra-lab-run-monitors";
  std::filesystem::remove_all(dir);
  const Result r = RunWords({"run", "--monitors", "1024x768@-1024,-100+1280x800@0,0", "--seconds", "2", "--seed", "3",
                             "--fast", "50", "--size", "10", "--out", dir});
  ASSERT_EQ(r.code, 0) << r.err;
  const Picture p = ReadPng(dir + "/t00002.000-second.png");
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

TEST(LabRunMonitorsTest, BadLayoutsAreUsageErrors) {
  for (const char* layout : {"1024x768@-1024,-100", "1280x800", "1280x800@0,0+", "1280x800@0,0+640x480@100,100",
                             "1280x800@0,0+0x480@1280,0", "1280x800@0,0+640x480@1280", "x@0,0",
                             "1280x800@0,0+640x480@20000,0", "1280x800@0,0+640x480@16000,0"}) {
    const Result r = RunWords({"run", "--monitors", layout, "--seconds", "1", "--out", "x"});
    EXPECT_EQ(r.code, 2) << layout;
    EXPECT_NE(r.err.find("--monitors"), std::string::npos) << layout << ": " << r.err;
  }
  const Result both = RunWords({"run", "--screen", "640x480", "--monitors", "640x480@0,0", "--seconds", "1", "--out", "x"});
  EXPECT_EQ(both.code, 2);
}

}  // namespace
}  // namespace ollindra::lab

#endif  // OLLINDRA_HAVE_LAB
